// The player view: the search, and one player's page with its changes.

import { get, post } from './api.js';
import { element, formatTime, t } from './i18n.js';

// An idempotency key for one press of a coin button.
function requestId() {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return 'console-' + Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

function wholeNumber(text) {
    return /^[0-9]+$/.test(text.trim()) ? Number(text.trim()) : NaN;
}

export class PlayerView {
    constructor($, reportFailure) {
        this.$ = $;
        this.reportFailure = reportFailure;
        this.title = { Currency: 'GD', Items: [] };
        this.player = null; // { id, name }
        $('coins-grant-button').addEventListener('click', () => this.coins(true));
        $('coins-take-button').addEventListener('click', () => this.coins(false));
        $('character-grant-button').addEventListener('click', () => this.grantCharacter());
        $('ban-button').addEventListener('click', () => this.ban());
        $('unban-button').addEventListener('click', () => this.unban());
        $('delete-button').addEventListener('click', () => this.remove());
        $('player-items').addEventListener('click', (event) => {
            const button = event.target.closest('button.item-revoke');
            if (button)
                this.revoke(button.dataset.instanceId, button.dataset.itemId);
        });
    }

    useTitle(title) {
        this.title = title;
        const select = this.$('character-select');
        select.replaceChildren();
        for (const item of title.Items.filter((i) => i.ItemClass === 'Character')) {
            const option = element('option', item.ItemId);
            option.value = item.ItemId;
            select.append(option);
        }
    }

    say(text, error = false) {
        this.$('player-message').textContent = text;
        this.$('player-message').classList.toggle('error', error);
    }

    fail(error) {
        this.reportFailure(error, (text, isError) => this.say(text, isError));
    }

    async search(text) {
        const list = this.$('search-results');
        if (!text)
            return;
        try {
            const reply = await get('players', { q: text });
            list.replaceChildren();
            if (reply.Players.length === 0)
                list.append(element('li', t('noPlayers'), 'empty'));
            for (const player of reply.Players) {
                const row = element('li', null, 'search-result');
                row.append(element('span', player.DisplayName ?? t('noName'), 'name'),
                    element('code', player.PlayFabId));
                const open = element('button', t('open'), 'open-player');
                open.type = 'button';
                open.dataset.playerId = player.PlayFabId;
                row.append(open);
                list.append(row);
            }
            if (reply.Players.length === 1)
                this.open(reply.Players[0].PlayFabId);
        } catch (error) {
            this.reportFailure(error, (message) => {
                list.replaceChildren(element('li', message, 'error'));
            });
        }
    }

    async open(playFabId) {
        this.player = { id: playFabId, name: null };
        this.say('');
        this.$('delete-confirm').value = '';
        this.$('player-section').hidden = false;
        await this.refresh();
    }

    async refresh() {
        if (!this.player)
            return;
        const body = { PlayFabId: this.player.id };
        try {
            const [account, inventory, statistics, bans, audit] = await Promise.all([
                post('Server/GetUserAccountInfo', body),
                post('Server/GetUserInventory', body),
                post('Server/GetPlayerStatistics', body),
                post('Server/GetUserBans', body),
                get('audit', { player: this.player.id }),
            ]);
            this.render(account.UserInfo, inventory, statistics.Statistics, bans.BanData, audit.Entries);
        } catch (error) {
            this.fail(error);
        }
    }

    render(info, inventory, statistics, bans, audit) {
        const $ = this.$;
        this.player.name = info.TitleInfo?.DisplayName ?? null;
        $('player-id').textContent = info.PlayFabId;
        $('player-name').textContent = this.player.name ?? t('noName');
        $('player-created').textContent = formatTime(info.Created);
        const currency = this.title.Currency;
        $('player-balance').textContent = String(inventory.VirtualCurrency?.[currency] ?? 0);

        const items = $('player-items');
        items.replaceChildren();
        for (const item of inventory.Inventory) {
            const row = element('li');
            row.append(element('span', item.ItemId, 'name'), element('code', item.ItemInstanceId),
                element('span', formatTime(item.PurchaseDate), 'when'));
            const revoke = element('button', t('revoke'), 'item-revoke');
            revoke.type = 'button';
            revoke.dataset.instanceId = item.ItemInstanceId;
            revoke.dataset.itemId = item.ItemId;
            row.append(revoke);
            items.append(row);
        }
        if (inventory.Inventory.length === 0)
            items.append(element('li', t('none'), 'empty'));

        const stats = $('player-stats');
        stats.replaceChildren();
        for (const value of statistics)
            stats.append(element('li', `${value.StatisticName}: ${value.Value}`));
        if (statistics.length === 0)
            stats.append(element('li', t('none'), 'empty'));

        const banList = $('player-bans');
        banList.replaceChildren();
        for (const ban of bans) {
            const end = ban.Expires ? t('until', { time: formatTime(ban.Expires) }) : t('noEnd');
            const row = element('li', null, ban.Active ? 'ban active' : 'ban');
            row.append(element('strong', ban.Active ? t('active') : t('ended')),
                element('span', ban.Reason ?? ''), element('span', end, 'when'));
            banList.append(row);
        }
        if (bans.length === 0)
            banList.append(element('li', t('none'), 'empty'));

        const log = $('player-audit');
        log.replaceChildren();
        for (const entry of audit)
            log.append(element('li', `${formatTime(entry.Time)}  ${entry.Actor}  ${entry.Call}  ${JSON.stringify(entry.Change)}`));
        if (audit.length === 0)
            log.append(element('li', t('none'), 'empty'));
    }

    async coins(add) {
        const amount = wholeNumber(this.$('coins-amount').value);
        if (!(amount > 0) || amount > 2147483647) {
            this.say(t('badAmount'), true);
            return;
        }
        const call = add ? 'Server/AddUserVirtualCurrency' : 'Server/SubtractUserVirtualCurrency';
        try {
            const reply = await post(call,
                { PlayFabId: this.player.id, VirtualCurrency: this.title.Currency, Amount: amount }, requestId());
            this.$('coins-amount').value = '';
            await this.refresh();
            this.say(t(add ? 'granted' : 'taken', { amount, balance: reply.Balance }));
        } catch (error) {
            this.fail(error);
        }
    }

    async grantCharacter() {
        const item = this.$('character-select').value;
        if (!item)
            return;
        try {
            const reply = await post('Server/GrantItemsToUser', { PlayFabId: this.player.id, ItemIds: [item] });
            const result = reply.ItemGrantResults[0];
            await this.refresh();
            this.say(t(result && result.Result ? 'itemGranted' : 'itemRefused', { item }), !(result && result.Result));
        } catch (error) {
            this.fail(error);
        }
    }

    async revoke(instanceId, item) {
        try {
            await post('Server/RevokeInventoryItem', { PlayFabId: this.player.id, ItemInstanceId: instanceId });
            await this.refresh();
            this.say(t('itemRevoked', { item }));
        } catch (error) {
            this.fail(error);
        }
    }

    async ban() {
        const reason = this.$('ban-reason').value.trim();
        const hoursText = this.$('ban-hours').value.trim();
        const hours = hoursText === '' ? null : wholeNumber(hoursText);
        if (Number.isNaN(hours)) {
            this.say(t('badHours'), true);
            return;
        }
        const ban = { PlayFabId: this.player.id };
        if (reason)
            ban.Reason = reason;
        if (hours !== null)
            ban.DurationInHours = hours;
        try {
            await post('Server/BanUsers', { Bans: [ban] });
            this.$('ban-reason').value = '';
            this.$('ban-hours').value = '';
            await this.refresh();
            this.say(t('banned'));
        } catch (error) {
            this.fail(error);
        }
    }

    async unban() {
        try {
            const reply = await post('Server/RevokeAllBansForUser', { PlayFabId: this.player.id });
            await this.refresh();
            this.say(t('unbanned', { count: reply.BanData.length }));
        } catch (error) {
            this.fail(error);
        }
    }

    async remove() {
        const typed = this.$('delete-confirm').value.trim();
        if (!typed || (typed !== this.player.id && typed !== this.player.name)) {
            this.say(t('deleteMismatch'), true);
            return;
        }
        try {
            await post('Admin/DeleteMasterPlayerAccount', { PlayFabId: this.player.id });
            const id = this.player.id;
            this.player = null;
            this.$('player-section').hidden = true;
            this.$('search-results').replaceChildren();
            this.$('status-message').textContent = t('deleted', { id });
        } catch (error) {
            this.fail(error);
        }
    }
}
