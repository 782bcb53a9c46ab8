#pragma once
// The scenes of the game flow, by the names the rest of the system loads them with.
namespace buffalo::scenes {

inline constexpr const char* kBuffaloChooseRoom = "BuffaloChooseRoom";
inline constexpr const char* kWhiteBuffaloChooseRoom = "WhiteBuffaloChooseRoom";
inline constexpr const char* kBuffalo = "Buffalo";
inline constexpr const char* kWhiteBuffalo = "WhiteBuffalo";
inline constexpr const char* kGate = "gate";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kMainMenu1 = "MainMenu1";

}  // namespace buffalo::scenes
