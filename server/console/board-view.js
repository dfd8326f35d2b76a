// The console's leaderboard: pages of the title's board through the Server
// call, and a jump to the page of any player.

import { get, post } from './api.js';
import { element, t } from './i18n.js';

const PAGE = 50;

export class BoardView {
    constructor($, reportFailure) {
        this.$ = $;
        this.reportFailure = reportFailure;
        this.statistic = null;
        this.start = 0;
        this.rows = [];
        this.marked = null; // the PlayFabId to highlight
        $('board-prev').addEventListener('click', () => this.load(Math.max(0, this.start - PAGE)));
        $('board-next').addEventListener('click', () => this.load(this.start + PAGE));
        $('board-jump-form').addEventListener('submit', (event) => {
            event.preventDefault();
            this.jump(this.$('board-jump-field').value.trim());
        });
    }

    useTitle(title) {
        this.statistic = title.Statistic;
    }

    say(text, error = false) {
        this.$('board-message').textContent = text;
        this.$('board-message').classList.toggle('error', error);
    }

    async load(start = this.start) {
        if (!this.statistic)
            return;
        try {
            const reply = await post('Server/GetLeaderboard',
                { StatisticName: this.statistic, StartPosition: start, MaxResultsCount: PAGE });
            this.start = start;
            this.rows = reply.Leaderboard;
            this.render();
        } catch (error) {
            this.reportFailure(error, (text, isError) => this.say(text, isError));
        }
    }

    render() {
        const body = this.$('board-rows');
        body.replaceChildren();
        for (const entry of this.rows) {
            const row = element('tr', null, entry.PlayFabId === this.marked ? 'marked' : '');
            row.append(element('td', entry.Position + 1), element('td', entry.DisplayName ?? t('noName')),
                element('td', entry.StatValue));
            const cell = element('td');
            const open = element('button', t('open'), 'open-player');
            open.type = 'button';
            open.dataset.playerId = entry.PlayFabId;
            cell.append(open);
            row.append(cell);
            body.append(row);
        }
        this.$('board-page').textContent = t('page', { page: Math.floor(this.start / PAGE) + 1 });
        this.$('board-prev').disabled = this.start === 0;
        this.$('board-next').disabled = this.rows.length < PAGE;
    }

    async jump(text) {
        if (!text)
            return;
        this.say('');
        try {
            const found = await get('players', { q: text });
            if (found.Players.length === 0) {
                this.say(t('noPlayers'), true);
                return;
            }
            const player = found.Players[0].PlayFabId;
            const { Position } = await get('position', { player });
            if (Position === null) {
                this.say(t('notOnBoard'), true);
                return;
            }
            this.marked = player;
            await this.load(Math.floor(Position / PAGE) * PAGE);
        } catch (error) {
            this.reportFailure(error, (message, isError) => this.say(message, isError));
        }
    }
}
