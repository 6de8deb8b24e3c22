// What the game's SDL platform calls in the browser (source/platform/sdl/SdlWeb.cpp),
// linked in with --js-library. The page's side is window.MorvanePage (web/page/page.js);
// without it (another page) each call does nothing of the page's.
mergeInto(LibraryManager.library, {
  // Sleeping gives the browser its turn: the game's blocking loop unwinds here and is
  // woken at the end (ASYNCIFY_IMPORTS names this function). A timer takes the bulk of
  // the time; the last stretch is a chain of message-channel hops, which the browser
  // neither rounds to whole milliseconds nor holds back the way it does timers set from
  // timers (4 ms at least past the fifth in a chain, and every wake-up here is one).
  $MorvaneSleep: {
    channel: null,
    next: null,
    hop: function (f) {
      var s = MorvaneSleep;
      if (!s.channel) {
        s.channel = new MessageChannel();
        s.channel.port1.onmessage = function () {
          var g = s.next;
          s.next = null;
          g();
        };
      }
      s.next = f;
      s.channel.port2.postMessage(0);
    },
  },
  morvane_web_sleep__deps: ["$Asyncify", "$MorvaneSleep"],
  morvane_web_sleep: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      var end = performance.now() + ms;
      // The timer ends half a millisecond early and the hops take the rest: each hop is a
      // turn of the page's own, and a longer chain of them only burns the processor (with
      // 1.5 ms the page took some 8% more of it, and paced no better).
      var margin = 0.5;
      function check() {
        var left = end - performance.now();
        if (left <= 0) {
          wakeUp();
        } else if (left > margin + 0.5) {
          setTimeout(function () {
            MorvaneSleep.hop(check);
          }, left - margin);
        } else {
          MorvaneSleep.hop(check);
        }
      }
      check();
    });
  },

  morvane_web_frame: function (startMs) {
    var times = Module.frameTimes || (Module.frameTimes = []);
    if (!Module.firstFrameAt) {
      Module.firstFrameAt = performance.now();
      out("first frame at " + Module.firstFrameAt.toFixed(1) + " ms");
    }
    if (times.length >= 36000) times.shift();
    times.push(startMs);
  },

  morvane_web_frame_scale: function () {
    return window.MorvanePage ? MorvanePage.frameScale() : 1;
  },

  morvane_web_tell: function (what, value) {
    var page = window.MorvanePage;
    if (!page) return;
    var v = UTF8ToString(value);
    switch (UTF8ToString(what)) {
      case "scale":
        page.setScale(v);
        break;
      case "renderer":
        page.setRenderer(v);
        break;
      case "language":
        page.setLanguage(v);
        break;
      case "announce":
        page.announce(v);
        break;
      case "ended":
        page.ended();
        break;
    }
  },

  morvane_web_fullscreen: function (toggle) {
    var page = window.MorvanePage;
    if (!page) return 0;
    if (toggle) page.toggleFullscreen();
    return page.isFullscreen() ? 1 : 0;
  },

  morvane_web_show_error: function (title, message) {
    var page = window.MorvanePage;
    if (!page) return 0;
    page.showError(UTF8ToString(title) + ": " + UTF8ToString(message));
    return 1;
  },

  morvane_web_take_file: function (buffer, size) {
    var page = window.MorvanePage;
    var path = page ? page.takeOpenedFile() : null;
    if (!path) return 0;
    var length = lengthBytesUTF8(path);
    if (length >= size) return 0;
    stringToUTF8(path, buffer, size);
    return length;
  },
});
