// The page's side of the browser's video player (engine/platform/web/VideoPlayer.cpp): a file of
// the page's file system plays in an off-screen <video> element, decoded by the browser, muted
// and inline (which the browsers let start without a gesture). The game takes each new frame on
// its main loop, scaled to its texture's size through a canvas. Videos pause while the page is
// hidden and go on when it is shown again.
mergeInto(LibraryManager.library, {
  $GameVideo: {
    // (Members as `name: function`, no Map at this level: the library is stringified into the
    // page's script member by member.)
    nextId: 1,
    players: null, // id -> player

    ready: function () {
      if (GameVideo.players) return;
      GameVideo.players = new Map();
      // What taking the frames has cost the page, for bench/web/promo_video.py.
      Module.gameVideoStats = { taken: 0, takeMs: 0, uploaded: 0, uploadMs: 0 };
      document.addEventListener('visibilitychange', function () {
        for (const player of GameVideo.players.values()) GameVideo.resume(player);
      });
    },
    resume: function (player) {
      if (document.hidden || player.error || player.ended) {
        player.element.pause();
        return;
      }
      const started = player.element.play();
      if (started) {
        started.catch(function (e) {
          // A pause asked for while starting is no failure of the file.
          if (e && e.name !== 'AbortError' && !player.error) {
            player.error = 'the browser does not play it (' + e.message + ')';
          }
        });
      }
    },
    describe: function (error) {
      const kinds = { 1: 'aborted', 2: 'network error', 3: 'it does not decode',
        4: 'not a video the browser can play' };
      const kind = (error && kinds[error.code]) || 'it does not play';
      return error && error.message ? kind + ' (' + error.message + ')' : kind;
    },
    // Counts the frames the browser presents, so a poll knows whether a new one came.
    watchFrames: function (player) {
      const element = player.element;
      if (!element.requestVideoFrameCallback) return;
      const count = function () {
        if (!GameVideo.players.has(player.id)) return;
        player.presented++;
        element.requestVideoFrameCallback(count);
      };
      element.requestVideoFrameCallback(count);
    },
  },

  // Starts playing a file from the first frame; returns the player's id. A file that does not
  // decode turns up in game_video_poll.
  game_video_open__deps: ['$GameVideo', '$FS'],
  game_video_open: function (pathPtr, width, height, loop) {
    GameVideo.ready();
    const path = UTF8ToString(pathPtr);
    const element = document.createElement('video');
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const player = {
      id: GameVideo.nextId++, element, canvas,
      context: canvas.getContext('2d', { willReadFrequently: true }),
      presented: 0, taken: 0, lastTime: -1, error: null, ended: false, source: null,
    };
    GameVideo.players.set(player.id, player);
    try {
      player.source = URL.createObjectURL(new Blob([FS.readFile(path)]));
    } catch (e) {
      player.error = 'it cannot be read (' + e.message + ')';
      return player.id;
    }
    element.muted = true;
    element.playsInline = true;
    element.loop = !!loop;
    element.preload = 'auto';
    element.addEventListener('error', function () {
      player.error = player.error || GameVideo.describe(element.error);
    });
    element.addEventListener('loadedmetadata', function () {
      if (!element.videoWidth || !element.videoHeight) player.error = 'it holds no video stream';
    });
    element.addEventListener('ended', function () { player.ended = true; });
    element.src = player.source;
    GameVideo.watchFrames(player);
    GameVideo.resume(player);
    return player.id;
  },

  // 0 no picture yet, 1 a new frame to take, 2 the end (a video that does not loop), 3 failed,
  // 4 the picture taken last is still the one shown.
  game_video_poll__deps: ['$GameVideo'],
  game_video_poll: function (id) {
    const player = GameVideo.players.get(id);
    if (!player || player.error) return 3;
    const element = player.element;
    if (element.readyState < 2) return 0; // HAVE_CURRENT_DATA: no picture yet
    const fresh = element.requestVideoFrameCallback
      ? player.presented !== player.taken : element.currentTime !== player.lastTime;
    if (fresh) return 1;
    return player.ended ? 2 : 4;
  },

  // The element's picture now, scaled to the texture, into width * height * 4 bytes at into
  // (RGBA rows top first); returns its time in seconds.
  game_video_take__deps: ['$GameVideo'],
  game_video_take: function (id, into) {
    const start = performance.now();
    const player = GameVideo.players.get(id);
    const canvas = player.canvas;
    player.context.drawImage(player.element, 0, 0, canvas.width, canvas.height);
    const pixels = player.context.getImageData(0, 0, canvas.width, canvas.height).data;
    HEAPU8.set(pixels, into);
    player.taken = player.presented;
    player.lastTime = player.element.currentTime;
    const stats = Module.gameVideoStats;
    stats.taken++;
    stats.takeMs += performance.now() - start;
    return player.lastTime;
  },

  // The element's picture now straight into the GL texture the panel draws (the renderer's id
  // of it), at the video's own size: no read back into the page. 0 when that texture is not
  // there; the caller then takes the pixels instead.
  game_video_upload__deps: ['$GameVideo', '$GL'],
  game_video_upload: function (id, texture) {
    const start = performance.now();
    const player = GameVideo.players.get(id);
    const target = GL.textures[texture];
    if (!player || !target || !GLctx) return 0;
    const bound = GLctx.getParameter(GLctx.TEXTURE_BINDING_2D);
    GLctx.bindTexture(GLctx.TEXTURE_2D, target);
    GLctx.pixelStorei(GLctx.UNPACK_ALIGNMENT, 4);
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE,
      player.element);
    GLctx.bindTexture(GLctx.TEXTURE_2D, bound);
    player.taken = player.presented;
    player.lastTime = player.element.currentTime;
    const stats = Module.gameVideoStats;
    stats.uploaded++;
    stats.uploadMs += performance.now() - start;
    return 1;
  },

  game_video_set_loop__deps: ['$GameVideo'],
  game_video_set_loop: function (id, loop) {
    const player = GameVideo.players.get(id);
    if (player) player.element.loop = !!loop;
  },

  game_video_rewind__deps: ['$GameVideo'],
  game_video_rewind: function (id) {
    const player = GameVideo.players.get(id);
    if (!player || player.error) return 0;
    player.ended = false;
    player.element.currentTime = 0;
    GameVideo.resume(player);
    return 1;
  },

  // Why the video failed, as bytes (game_video_error_size of them).
  game_video_error_size__deps: ['$GameVideo'],
  game_video_error_size: function (id) {
    const player = GameVideo.players.get(id);
    return lengthBytesUTF8((player && player.error) || 'it is not open');
  },
  game_video_copy_error__deps: ['$GameVideo'],
  game_video_copy_error: function (id, into, size) {
    const player = GameVideo.players.get(id);
    stringToUTF8((player && player.error) || 'it is not open', into, size);
  },

  // Stops the video and lets the browser drop its decoder and the file's copy.
  game_video_close__deps: ['$GameVideo'],
  game_video_close: function (id) {
    const player = GameVideo.players.get(id);
    if (!player) return;
    GameVideo.players.delete(id);
    player.element.pause();
    player.element.removeAttribute('src');
    player.element.load();
    if (player.source) URL.revokeObjectURL(player.source);
  },
});
