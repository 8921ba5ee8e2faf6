// kiven3-url's exit statuses.
#pragma once

namespace kiven3::cli {

// Zero alone means success; each nonzero value names one kind of failure, so scripts can tell them
// apart.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitIo = 3;
inline constexpr int kExitLaunch = 4;
inline constexpr int kExitEngineFile = 5;

}  // namespace kiven3::cli
