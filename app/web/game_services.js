'use strict';
// The phone's services as a browser offers them, for the game's browser back end
// (engine/platform/web/DeviceServices.cpp calls window.gameServices): the share sheet, or the
// clipboard where there is none; the vibrator; new tabs for store pages; notifications through
// the service worker, asked for only once the game has some and only at a gesture of the
// player's; the first touch's fullscreen and portrait lock; and the service worker that keeps
// the game for offline play.
(function () {
  const told = new Set();
  // Said once in the console: what the browser would not do.
  function warnOnce(text) {
    if (told.has(text)) return;
    told.add(text);
    console.warn(text);
  }

  // A short line at the bottom of the screen, for what the player should know happened.
  let toastTimer = null;
  function toast(text) {
    let box = document.getElementById('game-toast');
    if (!box) {
      box = document.createElement('div');
      box.id = 'game-toast';
      box.setAttribute('role', 'status');
      box.style.cssText = 'position:fixed;left:50%;transform:translateX(-50%);' +
        'bottom:calc(28px + env(safe-area-inset-bottom, 0px));width:max-content;' +
        'max-width:calc(100vw - 48px);box-sizing:border-box;padding:12px 18px;' +
        'border-radius:22px;background:rgba(20,24,31,0.88);color:#fff;font:16px sans-serif;' +
        'text-align:center;pointer-events:none;transition:opacity 0.3s;opacity:0;';
      document.body.appendChild(box);
    }
    box.textContent = text;
    box.style.opacity = '1';
    console.log(text);
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { box.style.opacity = '0'; }, 3500);
  }

  // What needs a gesture of the player's waits for the next one (a touch counts when it ends).
  const onGesture = [];
  function atNextGesture(action) {
    if (navigator.userActivation && navigator.userActivation.isActive) return action();
    onGesture.push(action);
  }
  for (const type of ['touchend', 'pointerup', 'keydown']) {
    window.addEventListener(type, (event) => {
      for (const action of onGesture.splice(0)) action(event);
    }, { capture: true, passive: true });
  }

  // The first touch on a phone takes the whole screen and keeps it upright, where the browser
  // lets it; the game plays as well without.
  window.addEventListener('touchend', () => {
    const root = document.documentElement;
    const standalone = matchMedia('(display-mode: standalone)').matches;
    if (standalone || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock &&
        screen.orientation.lock('portrait'))
      .catch(() => {});
  }, { once: true, passive: true });

  function readImage(path) {
    try {
      const bytes = FS.readFile(path);
      const name = path.slice(path.lastIndexOf('/') + 1);
      const type = /\.png$/i.test(name) ? 'image/png' : 'image/jpeg';
      return new File([bytes], name, { type });
    } catch (e) {
      return null;
    }
  }

  function copyText(text) {
    const copied = () => toast('Link copied: paste it anywhere to share the game.');
    const byCommand = () => {
      const area = document.createElement('textarea');
      area.value = text;
      area.style.cssText = 'position:fixed;opacity:0;';
      document.body.appendChild(area);
      area.select();
      const ok = document.execCommand && document.execCommand('copy');
      area.remove();
      if (ok) copied();
      else toast('This browser can neither share nor copy the game\'s link.');
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(copied, byCommand);
    } else {
      byCommand();
    }
  }

  let registration = null;  // the service worker's, once it is in
  let manifestStorePage = '';
  let notificationsWanted = false;

  function askForNotifications() {
    if (!notificationsWanted || Notification.permission !== 'default') return;
    notificationsWanted = false;
    Notification.requestPermission().then((answer) => {
      if (answer !== 'granted') warnOnce('Notifications are off: the player did not allow them.');
    });
  }

  function notificationsShown(id) {
    if (!registration || !registration.getNotifications) return Promise.resolve([]);
    return registration.getNotifications(id >= 0 ? { tag: 'game-' + id } : {})
      .then((list) => list.filter((n) => n.tag.startsWith('game-')));
  }

  window.gameServices = {
    vibrate(pattern) {
      if (!navigator.vibrate) return warnOnce('This browser has no vibration.');
      navigator.vibrate(pattern);
    },

    openPage(address) {
      const page = window.open(address, '_blank');
      if (!page) {
        warnOnce('The browser did not open a new tab for ' + address + '.');
        return 0;
      }
      try { page.opener = null; } catch (e) { /* another origin's page already */ }
      return 1;
    },

    share(imagePath, title, text) {
      if (!navigator.share) return copyText(text);
      const data = { title, text };
      const image = readImage(imagePath);
      if (image && navigator.canShare && navigator.canShare({ files: [image] })) data.files = [image];
      navigator.share(data).catch((e) => {
        if (e && e.name === 'AbortError') return;  // the player closed the share sheet
        copyText(text);
      });
    },

    // The game schedules notifications: the player is asked, at a gesture, unless already asked.
    wantNotifications() {
      if (!('Notification' in window) || Notification.permission !== 'default') return;
      if (notificationsWanted) return;
      notificationsWanted = true;
      atNextGesture(askForNotifications);
    },

    // '' once handed to the browser; otherwise why it cannot be shown.
    showNotification(id, title, text) {
      if (!('Notification' in window)) return 'this browser has no notifications';
      if (Notification.permission === 'denied') return 'the player did not allow them';
      if (Notification.permission !== 'granted') return 'the player has not allowed them yet';
      const options = { body: text, tag: 'game-' + id, icon: 'icon-192.png', data: { id } };
      if (registration) {
        registration.showNotification(title, options)
          .catch((e) => warnOnce('A notification could not be shown: ' + e.message));
      } else {
        new Notification(title, options).onclick = () => {
          window.focus();
          if (Module.calledRun) Module._game_notification_tapped(id);
        };
      }
      return '';
    },

    // -1: every one of the game's.
    closeNotification(id) {
      notificationsShown(id).then((list) => list.forEach((n) => n.close()));
    },

    // The notification whose tap opened the page (game.html#notification=ID), once.
    takeLaunchNotification() {
      const match = /(?:^#|&)notification=(\d+)/.exec(location.hash);
      if (!match) return -1;
      history.replaceState(null, '', location.pathname + location.search);
      return Number(match[1]);
    },

    // The app's store page from the manifest's related app: the page the review flow opens.
    storePage() {
      return manifestStorePage;
    },

    toast,
  };

  const manifest = document.querySelector('link[rel="manifest"]');
  if (manifest) {
    fetch(manifest.href).then((r) => r.json()).then((m) => {
      const app = (m.related_applications || []).find((a) => a.platform === 'play' && a.url);
      if (app && /^https:\/\//.test(app.url)) manifestStorePage = app.url;
    }).catch(() => {});
  }

  // A new build downloaded on an earlier visit waits for this one: before the game has started,
  // the page lets it take over. A page whose worker changes before the game has all its files
  // opens again, so that all of them come from one build.
  if ('serviceWorker' in navigator) {
    const gameStarted = () => !!(window.Module && Module.calledRun);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!gameStarted()) location.reload();
    });
    navigator.serviceWorker.getRegistration().then((r) => {
      if (r && r.waiting && r.active && !gameStarted()) r.waiting.postMessage('take-over');
    }).catch(() => {});
  }

  // The worker is registered once the game runs, so its download does not slow the first load.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !isSecureContext) {
      return warnOnce('The game cannot be kept for offline play: this page has no service worker.');
    }
    navigator.serviceWorker.addEventListener('message', (event) => {
      const id = event.data && event.data.notificationTapped;
      if (typeof id === 'number' && Module.calledRun) Module._game_notification_tapped(id);
    });
    navigator.serviceWorker.register('sw.js').then((r) => { registration = r; })
      .catch((e) => warnOnce('The game cannot be kept for offline play: ' + e.message));
  }
  const waitForGame = setInterval(() => {
    if (!window.Module || !Module.calledRun) return;
    clearInterval(waitForGame);
    registerWorker();
  }, 250);
})();
