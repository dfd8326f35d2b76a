// The public leaderboard: pages of the top 100, and a name's place on the
// whole board. Names are put in as text.

import { element, languageChooser, t } from './i18n.js';

const $ = (id) => document.getElementById(id);
const PAGE = 20;
const TOP = 100;
let start = 0;
let rows = [];
let found = null;

async function data(query) {
    const response = await fetch(`/leaderboard/data?${new URLSearchParams(query)}`);
    if (!response.ok)
        throw new Error(String(response.status));
    return (await response.json()).Entries;
}

function fill(body, entries, className) {
    body.replaceChildren();
    for (const entry of entries) {
        const row = element('tr', null, className);
        row.append(element('td', entry.Position + 1, 'rank'), element('td', entry.DisplayName ?? t('noName'), 'name'),
            element('td', entry.StatValue, 'score'));
        body.append(row);
    }
}

function render() {
    fill($('board-rows'), rows, 'board-row');
    $('board-page').textContent = t('page', { page: start / PAGE + 1 });
    $('board-prev').disabled = start === 0;
    $('board-next').disabled = start + PAGE >= TOP || rows.length < PAGE;
    if (found !== null) {
        fill($('search-rows'), found, 'search-row');
        $('search-status').textContent = found.length === 0 ? t('noMatch') : '';
    }
}

async function load(from) {
    $('board-status').textContent = t('loading');
    try {
        rows = await data({ start: from, count: PAGE });
        start = from;
        $('board-status').textContent = '';
        render();
    } catch {
        $('board-status').textContent = t('loadFailed');
    }
}

async function search(event) {
    event.preventDefault();
    const name = $('search-field').value.trim();
    if (!name)
        return;
    try {
        found = await data({ name });
        render();
    } catch {
        found = null;
        $('search-rows').replaceChildren();
        $('search-status').textContent = t('loadFailed');
    }
}

languageChooser($('language'), render);
$('board-prev').addEventListener('click', () => load(Math.max(0, start - PAGE)));
$('board-next').addEventListener('click', () => load(start + PAGE));
$('search-form').addEventListener('submit', search);
load(0);
