// Runs the WebGL 2 device's GoogleTest tests in headless Chromium (device_test.html), prints
// their output and exits with their status:
//   node device_test.js URL
'use strict';
const puppeteer = require('puppeteer-core');

(async () => {
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']});
  let status = 1;
  try {
    const page = await browser.newPage();
    page.on('console', (m) => console.log(m.text()));
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    await page.goto(process.argv[2]);
    await page.waitForFunction(() => window.testStatus !== undefined, {timeout: 120000});
    status = await page.evaluate(() => window.testStatus);
  } finally {
    await browser.close();
  }
  process.exit(status);
})().catch((e) => {
  console.log(`${e.stack || e}`);
  process.exit(1);
});
