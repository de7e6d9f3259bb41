#pragma once
// The saver's own failure messages, each shown in a simple box with an OK
// button. The texts are what users see and must stay exactly as they are;
// the box shows them in the user's language where a translation has them.

#include <QtGlobal>

namespace orrin {

// After any failure that ends the display set-up, as the last word.
inline constexpr char kInitFailed[] = QT_TRANSLATE_NOOP("orrin", "初期化に失敗しました");
// The display device could not be made at all (it raised instead of failing).
inline constexpr char kNoDirectX[] = QT_TRANSLATE_NOOP("orrin", "DirectXがないか、バージョンが違います");
// Putting a picture on its surface: the surface was refused.
inline constexpr char kPictureSurfaceRefused[] = "step020";
// Putting a picture on its surface: an error was raised on the way.
inline constexpr char kPictureSurfaceRaised[] = "step021";
// Putting a picture on its surface: its drawing context was refused.
inline constexpr char kPictureContextRefused[] = "step022";
// A frame found nothing to draw its background from.
inline constexpr char kBackgroundFailed[] = "step031";

}  // namespace orrin
