// How long a test waits for an event before it gives up: long enough that only a hang reaches it
// on a busy machine, so a test that waits for what it needs never fails from load alone.
#pragma once

constexpr int kHangMs = 60000;
