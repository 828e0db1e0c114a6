#pragma once
// The boxes of folders and the removable medium: the start folder with its "not
// ready" box, and the multi-medium copy with its prompts.

#include "app/medium.h"

class QWidget;

namespace kiv::frame {

// get_dir: the folder a program starts in, `fallback` when the pair is empty, names a
// folder that is gone, or cannot be read; the last shows "磁 碟 未 就 緒" … "回 到 預 設 路 徑".
QString get_dir(const app::FolderPair& pair, const QString& fallback, QWidget* parent = nullptr);

// copy_file: true when every part was copied. A failure shows the standard error box
// (number 68 when the medium folder is missing or unreadable) and returns false;
// media already written keep their file.
bool copy_file(const app::MediumCopy& copy, QWidget* parent = nullptr);

}  // namespace kiv::frame
