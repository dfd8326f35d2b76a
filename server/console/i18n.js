// The pages' texts in Korean and English. Elements name their text with
// data-text="key" (and data-placeholder="key" for a field's hint); the
// language is the one chosen in the page, else the browser's.

const TEXTS = {
    en: {
        consoleTitle: 'Tumblekin operator console',
        language: 'Language',
        signInHeading: 'Sign in with a title secret key',
        keyLabel: 'Title secret key',
        signIn: 'Sign in',
        signOut: 'Sign out',
        signedInAs: 'Signed in with the key {name}',
        wrongKey: 'That key is not valid.',
        tooManyTries: 'Too many tries. Wait a moment and try again.',
        sessionEnded: 'Your session has ended. Sign in again.',
        tabPlayers: 'Players',
        tabBoard: 'Leaderboard',
        tabAudit: 'Audit log',
        searchHint: 'Player ID or display name',
        search: 'Search',
        noPlayers: 'No player matches.',
        open: 'Open',
        account: 'Account',
        playerId: 'Player ID',
        displayName: 'Display name',
        created: 'Created',
        balance: 'Balance',
        items: 'Items',
        statistics: 'Statistics',
        bans: 'Bans',
        auditEntries: 'Audit entries',
        none: 'None',
        noName: '(no name)',
        coins: 'Coins',
        amount: 'Amount',
        grantCoins: 'Grant',
        takeCoins: 'Take',
        character: 'Character',
        grantCharacter: 'Grant character',
        revoke: 'Revoke',
        ban: 'Ban',
        banReason: 'Reason',
        banHours: 'Hours (empty: no end)',
        banPlayer: 'Ban',
        unban: 'Lift all bans',
        active: 'active',
        ended: 'ended',
        noEnd: 'no end',
        until: 'until {time}',
        deleteHeading: 'Delete the player',
        deleteHint: 'Type the player ID or display name to confirm',
        deletePlayer: 'Delete for good',
        deleteMismatch: 'Type the player ID or the display name exactly.',
        deleted: 'The player {id} was deleted.',
        granted: 'Granted {amount} coins. Balance: {balance}.',
        taken: 'Took {amount} coins. Balance: {balance}.',
        itemGranted: 'Granted {item}.',
        itemRefused: '{item} could not be granted.',
        itemRevoked: 'Revoked {item}.',
        banned: 'The player is banned.',
        unbanned: 'Bans lifted: {count}.',
        badAmount: 'Enter a whole number of coins above zero.',
        badHours: 'Enter the hours as a whole number, or leave it empty.',
        failed: 'That did not work: {message}',
        position: 'Rank',
        score: 'Score',
        previous: 'Previous',
        next: 'Next',
        page: 'Page {page}',
        jumpHint: 'Player ID or display name',
        jump: 'Go to player',
        notOnBoard: 'That player is not on the board.',
        auditPlayerHint: 'Player ID',
        auditActorHint: 'Key name (e.g. console:support-desk)',
        filter: 'Filter',
        more: 'Older entries',
        time: 'Time',
        actor: 'By',
        call: 'Call',
        player: 'Player',
        change: 'Change',
        noEntries: 'No entries.',
        boardTitle: 'Tumblekin leaderboard',
        boardIntro: 'The top 100 players.',
        nameSearchHint: 'Display name',
        findName: 'Find',
        noMatch: 'No one with that name is on the board.',
        loading: 'Loading…',
        loadFailed: 'The board could not be loaded. Try again shortly.',
    },
    ko: {
        consoleTitle: 'Tumblekin 운영 콘솔',
        language: '언어',
        signInHeading: '타이틀 비밀 키로 로그인',
        keyLabel: '타이틀 비밀 키',
        signIn: '로그인',
        signOut: '로그아웃',
        signedInAs: '{name} 키로 로그인했습니다',
        wrongKey: '올바른 키가 아닙니다.',
        tooManyTries: '시도 횟수가 너무 많습니다. 잠시 후 다시 시도해 주세요.',
        sessionEnded: '세션이 만료되었습니다. 다시 로그인해 주세요.',
        tabPlayers: '플레이어',
        tabBoard: '리더보드',
        tabAudit: '감사 로그',
        searchHint: '플레이어 ID 또는 닉네임',
        search: '검색',
        noPlayers: '일치하는 플레이어가 없습니다.',
        open: '열기',
        account: '계정',
        playerId: '플레이어 ID',
        displayName: '닉네임',
        created: '가입일',
        balance: '잔액',
        items: '보유 아이템',
        statistics: '통계',
        bans: '이용 제한 내역',
        auditEntries: '감사 기록',
        none: '없음',
        noName: '(닉네임 없음)',
        coins: '코인',
        amount: '수량',
        grantCoins: '지급',
        takeCoins: '회수',
        character: '캐릭터',
        grantCharacter: '캐릭터 지급',
        revoke: '회수',
        ban: '이용 제한',
        banReason: '사유',
        banHours: '기간(시간, 비워 두면 무기한)',
        banPlayer: '이용 제한',
        unban: '제한 모두 해제',
        active: '적용 중',
        ended: '종료',
        noEnd: '무기한',
        until: '{time}까지',
        deleteHeading: '플레이어 삭제',
        deleteHint: '확인을 위해 플레이어 ID나 닉네임을 입력하세요',
        deletePlayer: '영구 삭제',
        deleteMismatch: '플레이어 ID나 닉네임을 정확히 입력해 주세요.',
        deleted: '플레이어 {id}을(를) 삭제했습니다.',
        granted: '코인 {amount}개를 지급했습니다. 잔액: {balance}',
        taken: '코인 {amount}개를 회수했습니다. 잔액: {balance}',
        itemGranted: '{item}을(를) 지급했습니다.',
        itemRefused: '{item}을(를) 지급하지 못했습니다.',
        itemRevoked: '{item}을(를) 회수했습니다.',
        banned: '이용을 제한했습니다.',
        unbanned: '제한 {count}건을 해제했습니다.',
        badAmount: '코인 수량은 1 이상의 정수로 입력해 주세요.',
        badHours: '기간은 정수(시간)로 입력하거나 비워 두세요.',
        failed: '처리하지 못했습니다: {message}',
        position: '순위',
        score: '점수',
        previous: '이전',
        next: '다음',
        page: '{page}쪽',
        jumpHint: '플레이어 ID 또는 닉네임',
        jump: '플레이어로 이동',
        notOnBoard: '이 플레이어는 리더보드에 없습니다.',
        auditPlayerHint: '플레이어 ID',
        auditActorHint: '키 이름(예: console:support-desk)',
        filter: '필터 적용',
        more: '이전 기록 더 보기',
        time: '시각',
        actor: '처리자',
        call: '작업',
        player: '플레이어',
        change: '변경 내용',
        noEntries: '기록이 없습니다.',
        boardTitle: 'Tumblekin 리더보드',
        boardIntro: '상위 100명의 순위입니다.',
        nameSearchHint: '닉네임',
        findName: '찾기',
        noMatch: '해당 닉네임은 리더보드에 없습니다.',
        loading: '불러오는 중…',
        loadFailed: '리더보드를 불러오지 못했습니다. 잠시 후 다시 시도해 주세요.',
    },
};

const STORED = 'tumblekin-language';
let language = pick();

function pick() {
    const stored = localStorage.getItem(STORED);
    if (stored && TEXTS[stored])
        return stored;
    return (navigator.language || '').toLowerCase().startsWith('ko') ? 'ko' : 'en';
}

export function currentLanguage() {
    return language;
}

// The text of `key` with each {name} replaced by vars[name].
export function t(key, vars = {}) {
    const text = TEXTS[language][key] ?? TEXTS.en[key] ?? key;
    return text.replace(/\{(\w+)\}/g, (whole, name) => (name in vars ? String(vars[name]) : whole));
}

export function applyTexts(root = document) {
    document.documentElement.lang = language;
    for (const element of root.querySelectorAll('[data-text]'))
        element.textContent = t(element.dataset.text);
    for (const element of root.querySelectorAll('[data-placeholder]'))
        element.placeholder = t(element.dataset.placeholder);
}

// Sets up the language chooser `select`; `changed` runs after a change.
export function languageChooser(select, changed) {
    select.value = language;
    select.addEventListener('change', () => {
        if (!TEXTS[select.value])
            return;
        language = select.value;
        localStorage.setItem(STORED, language);
        applyTexts();
        changed();
    });
    applyTexts();
}

// A date-time of the server ("2026-12-23T16:15:32.123Z") in the page's language.
export function formatTime(iso) {
    if (!iso)
        return '';
    const date = new Date(iso);
    if (Number.isNaN(date.getTime()))
        return iso;
    return date.toLocaleString(language === 'ko' ? 'ko-KR' : 'en-GB');
}

// A new element with its text set as text, never as markup.
export function element(tag, text, className) {
    const made = document.createElement(tag);
    if (text !== undefined && text !== null)
        made.textContent = String(text);
    if (className)
        made.className = className;
    return made;
}
