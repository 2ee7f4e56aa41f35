#pragma once
// Checks made before a command writes anything: a name derived from a sprite name or a
// picture's title must stay a plain file name in its folder, and no output may land on a
// picture the command is reading or on another output of the same run.
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"

namespace korvanta {

// False for a name holding "/", "\", a control character (below 0x20, or 0x7F), or equal to
// "." or "..": joined to a folder it would leave that folder or name something else.
bool IsPlainFileName(const std::string& name);

// The name as the refusal shows it: every control character as "?".
std::string VisibleName(const std::string& name);

// True when the two paths name the same file: the same device and inode when both exist,
// otherwise the same normalised absolute path.
bool SameFile(const std::string& a, const std::string& b);

// The first output path that is the same file as one of the pictures (selection entries), if
// any.
std::optional<std::string> OutputOverPicture(const std::vector<std::string>& outputs,
                                             const std::vector<std::string>& pictures);

inline constexpr MessageId kUnsafeNameWarning = MessageId::UnsafeName;
inline constexpr MessageId kOutputIsPictureWarning = MessageId::OutputIsPicture;
inline constexpr MessageId kTwoPicturesOneFileWarning = MessageId::TwoPicturesOneFile;

}  // namespace korvanta
