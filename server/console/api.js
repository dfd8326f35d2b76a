// The console's calls to its server. The session lives in an HttpOnly
// cookie the page never sees; the CSRF token the server gives at sign-in
// goes with every change, and is kept only in this module's memory.

let csrfToken = '';

export class ApiError extends Error {
    constructor(status, message) {
        super(message);
        this.status = status;
    }
}

export function useCsrfToken(token) {
    csrfToken = token || '';
}

async function reply(response) {
    let body = null;
    try {
        body = await response.json();
    } catch {
        body = null;
    }
    if (!response.ok) {
        const message = body && (body.errorMessage || body.error) ? body.errorMessage || body.error : response.statusText;
        throw new ApiError(response.status, message);
    }
    // A protocol call's reply is an envelope; the console's own are bare.
    return body && body.code === 200 && 'data' in body ? body.data : body;
}

export async function get(path, query = {}) {
    const search = new URLSearchParams();
    for (const [name, value] of Object.entries(query))
        if (value !== undefined && value !== null && value !== '')
            search.set(name, value);
    const text = search.toString();
    return reply(await fetch(`/console/api/${path}${text ? '?' + text : ''}`, { credentials: 'same-origin' }));
}

export async function post(path, body = {}, requestId = undefined) {
    const headers = { 'Content-Type': 'application/json', 'X-CSRF-Token': csrfToken };
    if (requestId)
        headers['X-Request-Id'] = requestId;
    return reply(await fetch(`/console/api/${path}`, {
        method: 'POST',
        credentials: 'same-origin',
        headers,
        body: JSON.stringify(body),
    }));
}
