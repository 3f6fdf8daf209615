// The frame's side of what the graphics pad asks of it (Ughost.h).
#pragma once

class TPadFrame;

// The frame's answer to the pad: it reads the frame of the moment, so it serves every run.
TPadFrame &FramePadFrame();
