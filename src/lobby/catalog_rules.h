#pragma once
// The catalog's small rules, kept apart from the screens so they are tested on their own.
#include <cstdint>
#include <string>
#include <string_view>

#include "lobby/lobby_records.h"

namespace lobby {

inline constexpr float kDefaultRoomChance = 0.1f;
inline constexpr float kDefaultCounterStep = 1.0f;

// A tile is a jackpot tile when any of its three jackpot pictures is named.
bool IsJackpotTile(const GetSlotContent& entry);

// The room chance the gate scene gets for this game.
float RoomChanceOf(const GetSlotContent& entry);

// Seconds per step of the small counter; the big one runs at half of it.
float CounterStepOf(const GetSlotContent& entry);

// Whole number with thousands separators and no decimals: 1234567 -> "1,234,567".
std::string ThousandsText(std::int64_t value);

// Tile pictures are fetched only from web addresses; relative paths and other schemes are not.
bool IsWebPictureAddress(std::string_view address);

}  // namespace lobby
