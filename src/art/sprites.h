#pragma once
// Every picture the client shows, painted by code. Each generator is deterministic: the same
// arguments always give the same pixels.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/canvas.h"

namespace art {

inline constexpr int kSymbolCount = 13;
// Reel symbols in game order: 0 nine, 1 ten, 2 J, 3 Q, 4 K, 5 A, 6 deer, 7 zebra, 8 elephant,
// 9 lion, 10 buffalo, 11 wild, 12 scatter.
Canvas Symbol(int index, int size = 256);

enum class ButtonStyle { Green, Red, Blue, Gold, Grey };
Canvas Button(ButtonStyle style, int width = 400, int height = 120);

enum class PanelStyle { Dark, Light, Popup };
Canvas Panel(PanelStyle style, int width = 600, int height = 400);

Canvas Coin(int size = 128);
Canvas GoldIcon(int size = 128);
inline constexpr int kAvatarCount = 8;
Canvas Avatar(int index, int size = 192);
inline constexpr int kVipLevels = 7;  // levels 0..6
Canvas VipBadge(int level, int size = 160);
Canvas ProviderLogo(std::string_view code, int width = 320, int height = 160);
Canvas GameTile(std::string_view name, int width = 300, int height = 400);
// A seat of the room carousel: a free armchair, or the same chair with a player on it.
Canvas Seat(bool taken, int width = 300, int height = 340);

enum class WinTier { Big, Super, Mega };
Canvas WinPanel(WinTier tier, int width = 800, int height = 400);
enum class FreeGamePanelKind { Intro, Total };
Canvas FreeGamePanel(FreeGamePanelKind kind, int width = 800, int height = 500);
Canvas Cloud(int width = 512, int height = 256);
Canvas LoadingBarBack(int width = 800, int height = 48);
Canvas LoadingBarFill(int width = 800, int height = 48);

// The sprite catalogue by name ("symbol_10", "button_green", "avatar_3", "vip_6",
// "provider_PG", "tile_Buffalo", "win_mega", …); nullopt for a name it does not know.
std::optional<Canvas> GenerateByName(std::string_view name);
// Every fixed name of the catalogue (provider and tile names take any suffix).
std::vector<std::string> CatalogueNames();

}  // namespace art
