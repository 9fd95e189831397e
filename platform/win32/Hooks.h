// Internal: where the modal boxes and file dialogs meet the test hooks.
#pragma once

#include "platform/TestHooks.h"

#include <optional>
#include <string>

namespace vel {

enum class TBoxKind { Error, Exception };

// True when a test hook took the box (its result then in Result).
bool ShowBoxHook(TBoxKind Kind, const std::string& Caption, const std::string& Text,
                 int* Result = nullptr);
// A test hook's answer to a file dialog, when one is set.
std::optional<std::string> FileDialogHook(const testhooks::TFileDialogRecord& Record);

} // namespace vel
