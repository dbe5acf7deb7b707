// The editor's planner, off the page's thread: each message is one request for the planner
// module (web/editor/Planner.cpp), answered with its JSON and the milliseconds it took.
'use strict';
importScripts('planner.js');
const ready = RollbridgePlanner();
onmessage = async function (e) {
  const planner = await ready;
  const started = performance.now();
  let answer;
  try {
    answer = JSON.parse(planner.ccall('planner_call', 'string', ['string'], [JSON.stringify(e.data.request)]));
  } catch (error) {
    answer = { problem: 'the planner stopped: ' + (error && error.message ? error.message : String(error)) };
  }
  postMessage({ id: e.data.id, answer: answer, ms: performance.now() - started });
};
