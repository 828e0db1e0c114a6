/*
 * Chooses a program's start folder and copies a set of parts onto one removable medium after
 * another. copy_file leads: it prompts, lets offer_clear empty the medium, then writes through
 * copy_part and write_on_medium. Those two return an outcome with a number, which copy_file shows
 * before stopping at the first failure; offer_clear shows its own. The folder's state is asked
 * anew before each clearing and each write, because the medium can change while a box is open.
 */
#include "frame/medium.h"

#include "frame/show_ending.h"

#include "app/ending.h"
#include "dialogs/message_box.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>

namespace kiv::frame {

using app::kDeviceUnavailable;

QString get_dir(const app::FolderPair& pair, const QString& fallback, QWidget* parent) {
    const db::Read<app::RememberedFolder> read = read_remembered_folder(pair);
    if (!read) {
        show_ending(app::Ending::failure(read.outcome()), parent);
        return fallback;
    }
    const app::RememberedFolder& r = *read;
    // No remembered folder is an ordinary case, so the fallback is taken without a box.
    if (r.dir.isEmpty()) return fallback;
    switch (app::folder_state(r.dir)) {
        case app::FolderState::Usable: return r.dir;
        case app::FolderState::Missing: return fallback;
        case app::FolderState::NotReady:
            dialogs::show({.text = app::kDriveNotReady, .icon = dialogs::Icon::Critical}, parent);
            return fallback;
    }
    return fallback;
}

namespace {

// Failed with the box's text and number.
db::Outcome medium_failure(const QString& text, int number) {
    db::Outcome o = db::failed(text);
    o.number = number;
    return o;
}

// Bytes onto the medium under `name`: written beside the target and renamed over it, owner-only.
db::Outcome write_on_medium(const QByteArray& bytes, const QString& folder, const QString& name) {
    if (app::folder_state(folder) != app::FolderState::Usable)
        return medium_failure(app::not_ready_text(folder), kDeviceUnavailable);
    // The temporary file sits in the target's own folder because a rename works only within one
    // file system. If a later step fails, its destructor deletes it.
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".") + name + QStringLiteral(".XXXXXX")));
    if (!out.open()) return medium_failure(out.errorString(), app::kPathFileAccess);
    // On the medium before the next prompt: the user takes it out after the box.
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0)
        return medium_failure(out.errorString(), app::kPathFileAccess);
    out.close();
    const QString target = QDir(folder).filePath(name);
    // std::rename replaces an existing target in one step, where QFile::rename would refuse.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return medium_failure(QStringLiteral("無法寫入 ") + target, app::kPathFileAccess);
    // The temporary name is gone only now; turning removal off earlier would leave a stray hidden
    // file behind after a failed rename.
    out.setAutoRemove(false);
    return {};
}

// One part onto the medium.
db::Outcome copy_part(const QString& source, const QString& folder, const QString& name) {
    // Asked before the source is opened, so a missing medium is reported as such even when the
    // source cannot be read either.
    if (app::folder_state(folder) != app::FolderState::Usable)
        return medium_failure(app::not_ready_text(folder), kDeviceUnavailable);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return medium_failure(in.errorString(), app::kPathFileAccess);
    // The whole part is held in memory while it is written, so its size matters.
    return write_on_medium(in.readAll(), folder, name);
}

void inform(const QString& text, QWidget* parent) { dialogs::show({.text = text, .icon = dialogs::Icon::Information}, parent); }

// The clear question and, on Yes, the clearing; false when the clearing failed.
bool offer_clear(const app::MediumCopy& copy, const QString& folder, QWidget* parent) {
    const dialogs::Answer a =
        dialogs::show({.text = copy.clear_question, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo}, parent);
    // True means "go on with the copy", not "cleared": any answer but Yes keeps what is on the
    // medium.
    if (a != dialogs::Answer::Yes) return true;
    // A fixed disk standing in for A: is never cleared; the copy goes straight on.
    if (copy.clear_removable_only && !app::on_removable_device(folder)) return true;
    if (app::folder_state(folder) != app::FolderState::Usable) return true;  // the copy reports it
    if (const db::Outcome cleared = app::clear_folder(folder); !cleared) {
        show_ending(app::Ending::file_error(cleared.description), parent);
        return false;
    }
    if (!copy.cleared_text.isEmpty()) inform(copy.cleared_text, parent);
    return true;
}

}  // namespace

bool copy_file(const app::MediumCopy& copy, QWidget* parent) {
    const QString folder = copy.folder.isEmpty() ? app::removable_folder() : copy.folder;
    const int n = int(copy.parts.size());
    // The number is filled in before first_insert is appended, so a percent sign in that text is
    // left alone.
    inform(QStringLiteral("需 要 %1 張 空 白 磁 片\r\n\r\n").arg(n) + copy.first_insert, parent);
    if (!offer_clear(copy, folder, parent)) return false;
    for (int i = 0; i < n; ++i) {
        // This extra file shares the first medium with part 0 and is not counted in the number of
        // media asked for.
        if (i == 0 && !copy.first_file_name.isEmpty()) {
            if (const db::Outcome o = write_on_medium(copy.first_file_bytes, folder, copy.first_file_name); !o) {
                show_ending(app::Ending::error(o.description, o.number), parent);
                return false;
            }
        }
        // Parts beyond the end of target_names share target_name: with one name and three parts,
        // parts 1 and 2 both use it. They do not collide as long as each goes onto its own medium.
        const QString name = i < copy.target_names.size() ? copy.target_names[i] : copy.target_name;
        if (const db::Outcome o = copy_part(copy.parts[i], folder, name); !o) {
            show_ending(app::Ending::error(o.description, o.number), parent);
            return false;
        }
        // The callback is optional and receives the part's index counted from 0; an empty text
        // shows no box.
        if (copy.after_copy) {
            const QString text = copy.after_copy(i);
            if (!text.isEmpty()) inform(text, parent);
        }
        // The index counts from 0 and the prompt from 1, so after part 0 it asks for medium 2.
        // Three parts give prompts for 2 and 3, and none follows the last.
        if (i + 1 < n) {
            inform(copy.next_insert.arg(i + 2), parent);
            if (!offer_clear(copy, folder, parent)) return false;
        }
    }
    return true;
}

}  // namespace kiv::frame
