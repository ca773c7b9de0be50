// The page's side of the app (runs inside paseo.js, before main): the data directory on
// IndexedDB, and what the browser reports for the device, kept for the frame loop to read.
Module['paseoPage'] = (function () {
  var page = {
    geo: {serial: 0, state: 0, latitude: 0, longitude: 0},  // state: 1 granted, 2 denied, 3 none
    keyboard: {serial: 0, state: 0, text: '', shows: 0},  // state: 0 typing, 1 done, 2 left
    frames: 0,
    startedAt: 0,
  };
  var watching = false;
  var logical = {width: 0, height: 0};

  function el(id) { return document.getElementById(id); }

  // The first request shows the browser's prompt; a later answer (granted in the settings)
  // arrives the same way.
  page.askPosition = function () {
    if (watching || !navigator.geolocation) return;
    watching = true;
    navigator.geolocation.watchPosition(function (p) {
      page.geo.state = 1;
      page.geo.latitude = p.coords.latitude;
      page.geo.longitude = p.coords.longitude;
      page.geo.serial++;
    }, function (e) {
      page.geo.state = e.code === 1 ? 2 : 3;
      page.geo.serial++;
      if (e.code === 1) watching = false;
    }, {enableHighAccuracy: true, maximumAge: 30000, timeout: 30000});
  };

  // The phone's screen: the safe area's size in CSS pixels when the app starts, portrait.
  page.screenWidth = function () { return logical.width; };
  page.screenHeight = function () { return logical.height; };
  page.pixelRatio = function () { return window.devicePixelRatio || 1; };
  page.measure = function () {
    var box = el('screen').getBoundingClientRect();
    var w = Math.round(box.width), h = Math.round(box.height);
    if (w > h) { var t = w; w = h; h = t; }  // started in landscape: still a portrait screen
    logical.width = Math.max(w, 240);
    logical.height = Math.max(h, 400);
  };
  // Keeps the portrait screen whole and centred in the safe area after a rotation or resize;
  // SDL maps touches through the canvas's shown rectangle, so they follow the scale.
  page.fit = function () {
    var box = el('screen').getBoundingClientRect();
    var scale = Math.min(box.width / logical.width, box.height / logical.height);
    var phone = el('phone');
    phone.style.width = logical.width + 'px';
    phone.style.height = logical.height + 'px';
    phone.style.transform = 'translate(' + (box.width - logical.width * scale) / 2 + 'px,' +
        (box.height - logical.height * scale) / 2 + 'px) scale(' + scale + ')';
    var canvas = el('canvas');
    canvas.style.width = logical.width + 'px';
    canvas.style.height = logical.height + 'px';
  };
  page.started = function () {
    page.fit();
    window.addEventListener('resize', page.fit);
    document.body.classList.add('started');
    page.startedAt = performance.now();
  };
  page.drawn = function () { page.frames++; };
  // For a driver: where to press (CSS pixels within the screen) and the shown views.
  page.find = function (what) {
    var r = ccall('paseo_find', 'string', ['string'], [what]);
    return r ? JSON.parse(r) : null;
  };
  page.frameCosts = function () {
    return JSON.parse(ccall('paseo_frame_costs', 'string', [], []));
  };
  page.views = function () {
    var r = ccall('paseo_views', 'string', [], []);
    return r ? r.split(',') : [];
  };
  page.failed = function (why) {
    var p = el('failure');
    p.textContent = 'Paseo could not start: ' + why;
    p.style.display = 'block';
  };

  // Web pages in a new tab; tel:, geo: and map links to the phone's own handlers.
  page.openLink = function (url) {
    if (/^https?:/i.test(url)) window.open(url, '_blank', 'noopener');
    else window.location.href = url;
  };

  // The on-screen keyboard: a hidden input mirrors the field, so the phone's own keyboard
  // (accents, autocorrection, dictation) types into it.
  var hiding = false;
  page.showKeyboard = function (text, type, secure) {
    var input = el('keyboard');
    input.type = secure ? 'password' : (type === 2 ? 'email' : (type === 3 ? 'tel' : 'text'));
    input.inputMode = ['text', 'numeric', 'email', 'tel'][type] || 'text';
    input.value = text;
    page.keyboard.text = text;
    page.keyboard.state = 0;
    page.keyboard.shows++;
    input.focus();
  };
  page.hideKeyboard = function () {
    hiding = true;
    el('keyboard').blur();
    hiding = false;
  };
  function keyboardReport(state) {
    page.keyboard.text = el('keyboard').value;
    page.keyboard.state = state;
    page.keyboard.serial++;
  }

  // The video player: an HTML video over the carousel's rectangle (logical pixels).
  page.showVideo = function (url, playing, x, y, w, h) {
    var video = el('video');
    var src = new URL(url, location.href).href;
    if (video.src !== src) video.src = src;
    video.style.left = x + 'px';
    video.style.top = y + 'px';
    video.style.width = w + 'px';
    video.style.height = h + 'px';
    video.style.display = 'block';
    if (playing && video.paused) video.play().catch(function () {});
    if (!playing && !video.paused) video.pause();
  };
  page.hideVideo = function () {
    var video = el('video');
    video.pause();
    video.style.display = 'none';
  };

  function listen() {
    var input = el('keyboard');
    if (!input) return;
    input.addEventListener('input', function () { keyboardReport(0); });
    input.addEventListener('keydown', function (e) {
      if (e.key !== 'Enter') return;
      e.preventDefault();
      keyboardReport(1);
      hiding = true;
      input.blur();
      hiding = false;
    });
    input.addEventListener('blur', function () { if (!hiding) keyboardReport(2); });
  }
  // paseo.js loads after the page, usually once the document is parsed.
  if (typeof document !== 'undefined') {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', listen);
    else listen();
  }
  return page;
})();

// The data directory lives on IndexedDB: read back before main, written back a second after
// changes and whenever the page is hidden or left.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var page = Module['paseoPage'];
  page.measure();
  FS.mkdir('/paseo');
  FS.mount(IDBFS, {}, '/paseo');
  addRunDependency('paseo-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('paseo: the kept data could not be read', err);
    removeRunDependency('paseo-data');
  });
  // A permission granted on an earlier visit: the position is watched from the start.
  if (navigator.permissions && navigator.geolocation) {
    addRunDependency('paseo-geo');
    navigator.permissions.query({name: 'geolocation'}).then(function (status) {
      if (status.state === 'granted') page.askPosition();
    }).catch(function () {}).then(function () { removeRunDependency('paseo-geo'); });
  }
  var syncing = false, again = false, waiting = [];
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    var done = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('paseo: the data could not be kept', err);
      done.forEach(function (resolve) { resolve(); });
      if (again) { again = false; persist(); }
    });
  }
  // Resolves once everything written so far is on IndexedDB.
  page.flush = function () {
    return new Promise(function (resolve) { waiting.push(resolve); persist(); });
  };
  setInterval(persist, 1000);
  document.addEventListener('visibilitychange', function () { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);
});
