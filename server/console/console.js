// The console's start: the sign-in, the session, the views' tabs.

import { ApiError, get, post, useCsrfToken } from './api.js';
import { applyTexts, languageChooser, t } from './i18n.js';
import { AuditView } from './audit-view.js';
import { BoardView } from './board-view.js';
import { PlayerView } from './player-view.js';

const $ = (id) => document.getElementById(id);

const status = {
    show(text, error = false) {
        $('status-message').textContent = text;
        $('status-message').classList.toggle('error', error);
    },
};

let session = null;
const views = {};

function showSignIn(message = '') {
    session = null;
    useCsrfToken('');
    $('main-section').hidden = true;
    $('signin-section').hidden = false;
    $('signin-error').textContent = message;
    $('signin-key').focus();
}

function showMain(reply) {
    session = reply;
    useCsrfToken(reply.CsrfToken);
    $('signin-section').hidden = true;
    $('main-section').hidden = false;
    $('session-name').textContent = t('signedInAs', { name: reply.KeyName });
    views.player.useTitle(reply.Title);
    views.board.useTitle(reply.Title);
    showView('players');
}

// What a failed call tells the operator; a lost session goes back to the sign-in.
function reportFailure(error, show) {
    if (error instanceof ApiError && error.status === 401) {
        showSignIn(t('sessionEnded'));
        return;
    }
    show(t('failed', { message: error.message }), true);
}

function showView(name) {
    for (const view of ['players', 'board', 'audit']) {
        $(`${view}-section`).hidden = view !== name;
        $(`tab-${view}`).classList.toggle('chosen', view === name);
    }
    status.show('');
    if (name === 'board')
        views.board.load();
    if (name === 'audit')
        views.audit.load();
}

async function signIn(event) {
    event.preventDefault();
    const field = $('signin-key');
    const key = field.value.trim();
    // The key goes once to the server and is not kept anywhere in the page.
    field.value = '';
    $('signin-error').textContent = '';
    try {
        showMain(await post('signin', { Key: key }));
    } catch (error) {
        $('signin-error').textContent = error.status === 429 ? t('tooManyTries') : t('wrongKey');
    }
}

async function signOut() {
    try {
        await post('signout');
    } catch {
        // Signed out either way: the session is gone or was already.
    }
    showSignIn();
}

async function start() {
    const openPlayer = (id) => {
        showView('players');
        views.player.open(id);
    };
    views.player = new PlayerView($, reportFailure);
    views.board = new BoardView($, reportFailure);
    views.audit = new AuditView($, reportFailure);
    languageChooser($('language'), () => {
        if (session) {
            $('session-name').textContent = t('signedInAs', { name: session.KeyName });
            views.player.refresh();
            views.board.render();
            views.audit.render();
        }
    });
    $('signin-form').addEventListener('submit', signIn);
    $('signout-button').addEventListener('click', signOut);
    for (const view of ['players', 'board', 'audit'])
        $(`tab-${view}`).addEventListener('click', () => showView(view));
    $('search-form').addEventListener('submit', (event) => {
        event.preventDefault();
        views.player.search($('search-field').value.trim());
    });
    document.addEventListener('click', (event) => {
        const button = event.target.closest('button.open-player');
        if (button)
            openPlayer(button.dataset.playerId);
    });
    applyTexts();
    try {
        showMain(await get('session'));
    } catch {
        showSignIn();
    }
}

start();
