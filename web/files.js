// The game's files, named here once for the page and the service worker.
// scripts/web-shell fills in the version and the sizes when it puts the folder together.
self.QV_GAME = {
  js: 'quorvane.js',
  wasm: 'quorvane.wasm',
  data: 'quorvane.data',
  // The page's own files, cached with the game's.
  shell: ['./', 'index.html', 'files.js', 'shell.js', 'manifest.webmanifest', 'icons/app_192.png', 'icons/app_512.png'],
  version: 'dev',
  sizes: {},
};
