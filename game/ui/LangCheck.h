#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/SceneError.h"

namespace offroad {

class GameObject;

// The keys the game's own behaviours send to the info text channel or read directly.
const std::vector<std::string>& keysSentByCode();

// The keys that these objects and everything below them (inactive ones included) send: the key
// of every TextTrigger and the argument of every bound UI action that sends "LangThis".
std::vector<std::string> keysSentByContent(const std::vector<GameObject*>& roots);

// Every problem of a localisation file. Errors: unreadable, not well-formed (line, column and
// reason), no "English", a key the game or the content sends that English lacks, a repeated
// key, a string element without "name", text directly inside a language. Warnings: a key that
// another language lacks, since a device in that language shows an empty text for it.
std::vector<ContentProblem> checkLangFile(const std::filesystem::path& file,
                                          const std::vector<std::string>& keysSentByContent);

}  // namespace offroad
