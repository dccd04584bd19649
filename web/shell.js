// The page around the game: the Emscripten Module, the loading bar, and the phone's side of
// things (full screen, orientation, storage, pause and sync when the page goes away).
(function () {
  'use strict';
  const G = self.QV_GAME;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const bar = document.getElementById('bar');
  const status = document.getElementById('status');
  let ready = false;

  function show(fraction, text) {
    if (fraction == null) {
      progress.classList.add('unknown');
    } else {
      const pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
      progress.classList.remove('unknown');
      bar.style.width = pct + '%';
      progress.setAttribute('aria-valuenow', String(pct));
    }
    if (text != null) status.textContent = text;
  }

  // The closed page's words in the game's languages (the address's lang=, else the browser's):
  // [closed, saved, play again, stopped, saved up to here].
  const CLOSED_TEXTS = {
    en: ['Quorvane is closed', 'Your progress is saved.', 'Play again', 'The game stopped', 'Your progress up to here is saved.'],
    ru: ['Quorvane закрыта', 'Ваш прогресс сохранён.', 'Играть снова', 'Игра остановилась', 'Прогресс до этого момента сохранён.'],
    fr: ['Quorvane est fermé', 'Votre progression est enregistrée.', 'Rejouer', 'Le jeu s\u2019est arrêté', 'Votre progression jusqu\u2019ici est enregistrée.'],
    de: ['Quorvane ist beendet', 'Dein Fortschritt ist gespeichert.', 'Nochmal spielen', 'Das Spiel wurde angehalten', 'Dein Fortschritt bis hierher ist gespeichert.'],
    es: ['Quorvane se ha cerrado', 'Tu progreso está guardado.', 'Jugar de nuevo', 'El juego se detuvo', 'Tu progreso hasta aquí está guardado.'],
    pt: ['Quorvane foi fechado', 'Seu progresso está salvo.', 'Jogar de novo', 'O jogo parou', 'Seu progresso até aqui está salvo.'],
    ar: ['تم إغلاق Quorvane', 'تم حفظ تقدمك.', 'العب مجددًا', 'توقفت اللعبة', 'تم حفظ تقدمك حتى الآن.'],
    ja: ['Quorvane を終了しました', '進行状況は保存されています。', 'もう一度プレイ', 'ゲームが停止しました', 'ここまでの進行状況は保存されています。'],
    ko: ['Quorvane이 종료되었습니다', '진행 상황이 저장되었습니다.', '다시 플레이', '게임이 멈췄습니다', '지금까지의 진행 상황이 저장되었습니다.'],
    zh: ['Quorvane 已关闭', '你的进度已保存。', '再玩一次', '游戏已停止', '到目前为止的进度已保存。'],
    vi: ['Quorvane đã đóng', 'Tiến trình của bạn đã được lưu.', 'Chơi lại', 'Trò chơi đã dừng', 'Tiến trình đến đây đã được lưu.'],
  };
  const GAME_LANGS = { EN: 'en', RU: 'ru', FR: 'fr', DE: 'de', ES: 'es', PT: 'pt', SA: 'ar', JP: 'ja', KR: 'ko', CN: 'zh', VN: 'vi' };

  function closedLanguage() {
    const asked = GAME_LANGS[(new URLSearchParams(location.search).get('lang') || '').toUpperCase()];
    if (asked) return asked;
    for (const tag of navigator.languages || [navigator.language || '']) {
      const code = String(tag).toLowerCase().split('-')[0];
      if (CLOSED_TEXTS[code]) return code;
    }
    return 'en';
  }

  // What a closed app looks like on a phone: no frozen last frame, a way back into the game.
  function closed(code) {
    const box = document.getElementById('closed');
    if (!box) return;
    const lang = closedLanguage();
    const t = CLOSED_TEXTS[lang];
    box.lang = lang;
    box.dir = lang === 'ar' ? 'rtl' : 'ltr';
    document.getElementById('closed-title').textContent = t[code === 0 ? 0 : 3];
    document.getElementById('closed-text').textContent = t[code === 0 ? 1 : 4];
    document.getElementById('again').textContent = t[2];
    Module.qvClosed = true;
    document.documentElement.dataset.closed = String(code);
    canvas.style.visibility = 'hidden';
    box.classList.add('shown');
    const again = document.getElementById('again');
    again.onclick = function () {
      location.reload();
    };
    again.focus();
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
  }

  function fail(text) {
    show(null, text);
    progress.classList.remove('unknown');
  }

  function started() {
    if (ready) return;
    ready = true;
    show(1, '');
    loading.classList.add('done');
    canvas.focus();
    registerWorker();
  }

  // Calls an exported C function if this build has it; never before the runtime is up.
  function call(name) {
    const f = ready && Module['_' + name];
    if (typeof f === 'function') {
      try {
        f();
      } catch (e) {
        console.warn(name + ': ' + e);
      }
    }
  }

  // The address's flags reach the game itself (seed=, frames=, input= ...). The game fills the
  // window (CSS pixels; SDL draws at the device's pixel ratio) unless the address gives a size;
  // counted runs keep the desktop's default size, so they play alike.
  const query = new URLSearchParams(location.search);
  const args = [];
  if (!query.has('size') && !query.has('frames')) {
    args.push('--size', Math.max(64, window.innerWidth) + 'x' + Math.max(64, window.innerHeight));
  }

  const Module = (window.Module = {
    arguments: args,
    canvas: canvas,
    // Whatever names the build asks for, the files are the ones named in files.js.
    locateFile: function (path) {
      if (path.endsWith('.wasm')) return G.wasm;
      if (path.endsWith('.data')) return G.data;
      return path;
    },
    // Emscripten's own reports, used where our download does not cover them.
    setStatus: function (text) {
      if (ready) return;
      if (!text) return;
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m && +m[2] > 0) show(+m[1] / +m[2], text.replace(/\s*\(.*\)\s*$/, '') + '…');
      else show(null, text);
    },
    totalDependencies: 0,
    monitorRunDependencies: function (left) {
      this.totalDependencies = Math.max(this.totalDependencies, left);
      if (left === 0 && !ready) show(0.99, 'Starting…');
    },
    onRuntimeInitialized: started,
    onAbort: function (what) {
      fail('The game stopped: ' + what);
      document.title = 'quorvane: abort ' + what;
    },
    // The headless report line ("report frames=... hash=...") also goes into the title, where a
    // test driving the browser reads it.
    print: function (text) {
      console.log(text);
      if (text.indexOf('report ') === 0) document.title = text;
    },
    // The game ended (QUIT, or a counted run's last frame) and its saves are written out.
    onGameOver: function (code) {
      if (document.title.indexOf('report ') !== 0) document.title = 'quorvane: over ' + code;
      closed(code);
    },
    printErr: function (text) {
      console.warn(text);
    },
  });

  // The big files come down here, so the bar shows bytes as they arrive; Emscripten then takes
  // them from memory (wasmBinary, getPreloadedPackage) instead of fetching them again.
  const loads = [];
  function download(name) {
    const entry = { name: name, got: 0, total: (G.sizes && G.sizes[name]) || 0 };
    loads.push(entry);
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      // A compressed reply's length is not the bytes we read: only trust a plain one.
      const length = +response.headers.get('Content-Length') || 0;
      if (!entry.total && length && !response.headers.get('Content-Encoding')) entry.total = length;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      const reader = response.body.getReader();
      const parts = [];
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) return;
          parts.push(r.value);
          entry.got += r.value.length;
          report();
          return pump();
        });
      }
      return pump().then(function () {
        const out = new Uint8Array(entry.got);
        let at = 0;
        for (const p of parts) {
          out.set(p, at);
          at += p.length;
        }
        return out.buffer;
      });
    });
  }

  function report() {
    let got = 0, total = 0, known = true;
    for (const e of loads) {
      got += e.got;
      total += e.total;
      if (!e.total) known = false;
    }
    const mb = (got / 1048576).toFixed(1);
    // The last few per cent are for starting the game.
    show(known && total ? 0.95 * Math.min(1, got / total) : null, 'Loading… ' + mb + ' MB');
  }

  function startGame() {
    show(0.95, 'Starting…');
    const script = document.createElement('script');
    script.src = G.js;
    script.async = true;
    script.onerror = function () {
      fail('Could not load the game (' + G.js + ').');
    };
    document.body.appendChild(script);
  }

  show(0, 'Loading…');
  const data = G.data ? download(G.data).catch(function (e) {
    console.warn('data: ' + e.message);
    return null;  // Emscripten fetches it itself then
  }) : Promise.resolve(null);
  Promise.all([download(G.wasm), data])
    .then(function (got) {
      Module.wasmBinary = got[0];
      const pack = got[1];
      if (pack) {
        Module.getPreloadedPackage = function (name) {
          return name === G.data || name.endsWith('/' + G.data) ? pack : null;
        };
      }
      startGame();
    })
    .catch(function (e) {
      fail('Could not load the game: ' + e.message + '. Check the connection and reload.');
    });

  // Full screen and portrait need a tap: the first one asks for both.
  function firstTap() {
    window.removeEventListener('pointerup', firstTap, true);
    window.removeEventListener('touchend', firstTap, true);
    const el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' })
      .then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      })
      .catch(function () {});  // refused, or no orientation lock here: the game plays as it is
  }
  window.addEventListener('pointerup', firstTap, true);
  window.addEventListener('touchend', firstTap, true);

  // Saved progress lives in the browser's storage: ask it not to clear that under pressure.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function () {});
  }

  // A hidden tab pauses the run; whatever the game saved is written out before the page may be
  // dropped (a phone kills background tabs without a pagehide, so on hiding as well).
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      call('qv_pause');
      call('qv_sync');
    } else {
      call('qv_resume');
    }
  });
  window.addEventListener('pagehide', function () {
    call('qv_sync');
  });

  // The service worker caches the game once it has come down and started: registered at once it
  // would fetch the same megabytes beside the page's own download on a first visit (and its
  // taking over the page cut that download short in Chromium).
  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('service worker: ' + e.message);
    });
  }
})();
