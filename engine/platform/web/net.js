// The page's side of engine/platform/web/WebClient.cpp: GET requests on the page's own fetch.
//
// A request runs on its own (the page has one thread; fetch never blocks it) and, once over, waits
// in a list until the game takes it on its main loop (game_net_next_finished, once a frame), so a
// completion never runs in the middle of a frame. What the libcurl client enforces is enforced
// here: only https (http only when the caller allows it), a time to the first answer and for the
// whole transfer, a size cap that aborts the stream as soon as it is passed (a declared length is
// refused before the body comes), and a body that stops short of its declared length is not
// passed off as whole.
mergeInto(LibraryManager.library, {
  $GameNet: {
    // (Written with `name: function` and no Map at this level: the library is stringified
    // into the page's script member by member.)
    nextId: 1,
    requests: null, // id -> request, from the start until the game has taken it
    finished: null, // ids over and not yet taken, in the order they ended
    encoder: null,

    ready: function () {
      if (!GameNet.requests) {
        GameNet.requests = new Map();
        GameNet.finished = [];
        GameNet.encoder = new TextEncoder();
        // Requests started, and those that found the browser offline (for the tests).
        Module.gameNetStats = { started: 0, offline: 0 };
      }
    },

    isLoopback: function (host) {
      return host === '127.0.0.1' || host === 'localhost' || host === '[::1]';
    },
    // null when the scheme and host may be reached, else why not.
    refusal: function (url, allowHttp, loopbackOnly) {
      let parsed;
      try {
        parsed = new URL(url);
      } catch (e) {
        return 'not an absolute address: ' + url;
      }
      if (parsed.protocol !== 'https:' && !(allowHttp && parsed.protocol === 'http:')) {
        return 'only https may be reached: ' + url;
      }
      if (loopbackOnly && !GameNet.isLoopback(parsed.hostname)) {
        return 'only the loopback host may be reached here: ' + url;
      }
      return null;
    },
    finish: function (request, result, error) {
      if (request.over) return;
      request.over = true;
      clearTimeout(request.firstAnswerTimer);
      clearTimeout(request.totalTimer);
      request.result = result;
      request.error = error || '';
      if (result !== 'Ok') request.body = new Uint8Array(0);
      GameNet.finished.push(request.id);
    },
    // Ends a request from outside the transfer: the stream is aborted, nothing more arrives.
    abort: function (request, result, error) {
      GameNet.finish(request, result, error);
      request.controller.abort();
    },
    transfer: async function (request, url, headers, options) {
      const response = await fetch(url, {
        method: 'GET',
        headers,
        // A connectivity test only learns that the site answered: another site's answer may
        // not be read without its consent (CORS), and none is needed for that.
        mode: options.answerOnly ? 'no-cors' : 'cors',
        credentials: 'omit',
        cache: 'no-store', // entity tags are the caller's business, as on the desktop
        redirect: 'follow',
        referrerPolicy: 'no-referrer',
        signal: request.controller.signal,
      });
      clearTimeout(request.firstAnswerTimer);
      if (request.over) return;
      if (response.type === 'opaque') return GameNet.finish(request, 'Ok');
      if (response.redirected) {
        // The browser follows redirects by itself and does not count them for the page.
        if (options.maxRedirects <= 0) {
          return GameNet.abort(request, 'TooManyRedirects', 'redirected, and none may be followed');
        }
        const why = GameNet.refusal(response.url, options.allowHttp, options.loopbackOnly);
        if (why) return GameNet.abort(request, 'NotAllowed', 'redirected: ' + why);
      }
      request.status = response.status;
      const lines = [];
      response.headers.forEach((value, name) => lines.push(name + ': ' + value));
      request.headers = lines.join('\n');
      // A compressed body's declared length is not the length of what is read.
      const declared = response.headers.get('Content-Encoding')
        ? 0 : Number(response.headers.get('Content-Length')) || 0;
      const tooLarge = 'the body is over the cap of ' + options.maxBytes + ' bytes';
      if (declared > options.maxBytes) return GameNet.abort(request, 'TooLarge', tooLarge);
      const chunks = [];
      let received = 0;
      if (response.body) {
        const reader = response.body.getReader();
        try {
          for (;;) {
            const { done, value } = await reader.read();
            if (request.over) return;
            if (done) break;
            received += value.length;
            if (received > options.maxBytes) return GameNet.abort(request, 'TooLarge', tooLarge);
            chunks.push(value);
          }
        } catch (e) {
          if (request.over) return;
          const short = declared && received < declared;
          return GameNet.finish(request, short ? 'Truncated' : 'Failed',
            (short ? 'the connection closed after ' + received + ' of ' + declared + ' bytes: '
              : 'the body could not be read: ') + e.message);
        }
      }
      if (declared && received < declared) {
        return GameNet.finish(request, 'Truncated',
          'the connection closed after ' + received + ' of ' + declared + ' bytes');
      }
      const body = new Uint8Array(received);
      let at = 0;
      for (const chunk of chunks) {
        body.set(chunk, at);
        at += chunk.length;
      }
      request.body = body;
      GameNet.finish(request, 'Ok');
    },
  },

  // Starts a GET; returns its id. headers: "name: value" lines.
  game_net_start__deps: ['$GameNet'],
  game_net_start: function (urlPtr, headersPtr, allowHttp, loopbackOnly, answerOnly,
                            firstAnswerMs, totalMs, maxBytes, maxRedirects) {
    GameNet.ready();
    const url = UTF8ToString(urlPtr);
    const request = {
      id: GameNet.nextId++, over: false, result: 'Failed', error: '', status: 0, headers: '',
      body: new Uint8Array(0), controller: new AbortController(),
    };
    GameNet.requests.set(request.id, request);
    Module.gameNetStats.started++;
    const options = {
      allowHttp: !!allowHttp, loopbackOnly: !!loopbackOnly, answerOnly: !!answerOnly, maxBytes,
      maxRedirects,
    };
    const why = GameNet.refusal(url, options.allowHttp, options.loopbackOnly);
    if (why) {
      GameNet.finish(request, 'NotAllowed', why);
      return request.id;
    }
    if (!navigator.onLine) {
      Module.gameNetStats.offline++;
      GameNet.finish(request, 'ConnectFailed', 'the browser is offline');
      return request.id;
    }
    const headers = new Headers();
    try {
      for (const line of UTF8ToString(headersPtr).split('\n')) {
        const colon = line.indexOf(':');
        if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
      }
    } catch (e) {
      GameNet.finish(request, 'Failed', 'a request header is refused: ' + e.message);
      return request.id;
    }
    // fetch has no connection of its own to time: the first timer runs until the answer's
    // headers have come.
    request.firstAnswerTimer = setTimeout(() => GameNet.abort(request, 'Timeout',
      'no answer within ' + firstAnswerMs + ' ms'), firstAnswerMs);
    request.totalTimer = setTimeout(() => GameNet.abort(request, 'Timeout',
      'the transfer took over ' + totalMs + ' ms'), totalMs);
    GameNet.transfer(request, url, headers, options).catch((e) => {
      if (request.over) return;
      // The page is told no more: a refused or unreachable server, a certificate it does not
      // trust and a server that does not let this page read its answer all look alike.
      GameNet.finish(request, 'ConnectFailed', navigator.onLine
        ? 'the server could not be reached or does not let this page read it (' + e.message + ')'
        : 'the browser is offline');
    });
    return request.id;
  },

  // Aborts a request and forgets it; nothing of it is taken afterwards.
  game_net_cancel__deps: ['$GameNet'],
  game_net_cancel: function (id) {
    GameNet.ready();
    const request = GameNet.requests.get(id);
    if (!request) return;
    if (!request.over) GameNet.abort(request, 'Cancelled', 'cancelled');
    GameNet.requests.delete(id);
  },

  // The next request that is over and not cancelled, or 0.
  game_net_next_finished__deps: ['$GameNet'],
  game_net_next_finished: function () {
    GameNet.ready();
    while (GameNet.finished.length) {
      const id = GameNet.finished.shift();
      if (GameNet.requests.has(id)) return id;
    }
    return 0;
  },

  game_net_status__deps: ['$GameNet'],
  game_net_status: function (id) {
    return GameNet.requests.get(id).status;
  },

  // Parts of a finished request as bytes: 0 the result's name, 1 the error, 2 the headers,
  // 3 the body.
  game_net_part_size__deps: ['$GameNet'],
  game_net_part_size: function (id, part) {
    const request = GameNet.requests.get(id);
    if (!request.parts) {
      const text = (s) => GameNet.encoder.encode(s);
      request.parts = [text(request.result), text(request.error), text(request.headers),
        request.body];
    }
    return request.parts[part].length;
  },
  game_net_copy_part__deps: ['$GameNet'],
  game_net_copy_part: function (id, part, into) {
    HEAPU8.set(GameNet.requests.get(id).parts[part], into);
  },

  // The game has what it needs of a finished request.
  game_net_release__deps: ['$GameNet'],
  game_net_release: function (id) {
    GameNet.requests.delete(id);
  },

  game_net_is_loopback__deps: ['$GameNet'],
  game_net_is_loopback: function (urlPtr) {
    try {
      return GameNet.isLoopback(new URL(UTF8ToString(urlPtr)).hostname) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },
});
