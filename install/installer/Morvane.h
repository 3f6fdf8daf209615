// The installer's program block, as a routine that tests run in-process.
#pragma once

namespace install {

struct StartOptions {
  // false: start up and show the welcome form, then return 0 without running the message loop.
  bool runLoop = true;
};

int RunProgram(const StartOptions &options = {});

} // namespace install
