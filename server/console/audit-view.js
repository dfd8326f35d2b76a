// The audit log, newest first, filtered by player and by who made the change.

import { get } from './api.js';
import { element, formatTime, t } from './i18n.js';

export class AuditView {
    constructor($, reportFailure) {
        this.$ = $;
        this.reportFailure = reportFailure;
        this.entries = [];
        this.next = null;
        $('audit-form').addEventListener('submit', (event) => {
            event.preventDefault();
            this.load();
        });
        $('audit-more').addEventListener('click', () => this.load(this.next));
    }

    async load(before = null) {
        const $ = this.$;
        try {
            const reply = await get('audit',
                { player: $('audit-player').value.trim(), actor: $('audit-actor').value.trim(), before });
            this.entries = before === null ? reply.Entries : this.entries.concat(reply.Entries);
            this.next = reply.Next;
            this.render();
        } catch (error) {
            this.reportFailure(error, (text, isError) => {
                $('status-message').textContent = text;
                $('status-message').classList.toggle('error', isError);
            });
        }
    }

    render() {
        const body = this.$('audit-rows');
        body.replaceChildren();
        for (const entry of this.entries) {
            const row = element('tr');
            row.append(element('td', formatTime(entry.Time)), element('td', entry.Actor), element('td', entry.Call),
                element('td', entry.PlayFabId), element('td', JSON.stringify(entry.Change), 'change'));
            body.append(row);
        }
        if (this.entries.length === 0) {
            const row = element('tr');
            const cell = element('td', t('noEntries'), 'empty');
            cell.colSpan = 5;
            row.append(cell);
            body.append(row);
        }
        this.$('audit-more').hidden = this.next === null;
    }
}
