// KivOldRead FILE [TABLE...]: reads an Access (Jet) file of an earlier
// installation and writes its tables to stdout in the form of
// office/old_stream.h. It runs as a child of the program that needs the rows,
// so that a damaged file crashing the old-format library ends this process
// only; the program then refuses the file. It opens the file read-only and
// writes nothing else. With TABLE names only those tables are read (the others
// are named); without them every user table is.

#include "office/old_stream.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// glib before the library's header, which would include it inside extern "C".
#include <glib.h>
#include <mdbtools.h>

namespace {

using kiv::office::old_stream::Tag;

class Out {
public:
    void tag(Tag t) { buf_.push_back(char(t)); }
    void number(std::uint32_t n) {
        for (int i = 0; i < 4; ++i) buf_.push_back(char((n >> (8 * i)) & 0xff));
    }
    void text(const char* s, std::size_t n) {
        number(std::uint32_t(n));
        buf_.append(s, n);
    }
    void text(const char* s) { text(s, std::strlen(s)); }
    // Written in pieces so that the parent sees progress and memory stays small.
    void flush(bool always = false) {
        if (!always && buf_.size() < 65536) return;
        std::size_t done = 0;
        while (done < buf_.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, buf_.data() + done, buf_.size() - done);
            if (n <= 0) std::_Exit(3);  // the parent is gone
            done += std::size_t(n);
        }
        buf_.clear();
    }

private:
    std::string buf_;
};

int get16(const unsigned char* page, int at) { return page[at] | (page[at + 1] << 8); }

// Start and length of row `row` of the data page in hand, both checked against
// the page: the offset table must lie inside it and the row between the end of
// that table and the start of the row before it.
bool row_span(const MdbHandle* mdb, unsigned row, int* start, int* length) {
    const int page = int(mdb->fmt->pg_size);
    const int rco = mdb->fmt->row_count_offset;
    if (page <= 0 || page > MDB_PGSIZE || rco + 2 > page) return false;
    const unsigned rows = unsigned(get16(mdb->pg_buf, rco));
    const long at = rco + 2 + long(row) * 2;
    if (row >= rows || at + 2 > page) return false;
    const int offset_mask = 0x1fff;  // the high bits flag lookup and deleted rows
    const int first = get16(mdb->pg_buf, int(at)) & offset_mask;
    const int end = row == 0 ? page : get16(mdb->pg_buf, int(at) - 2) & offset_mask;
    const long table_end = rco + 2 + long(rows) * 2;
    if (first < table_end || first >= end || end > page) return false;
    *start = first;
    *length = end - first;
    return true;
}

// NULL flags of the row's columns from the mask at the row's end; a column the
// row does not carry (added later) is NULL. False when the mask cannot lie inside the row.
bool row_nulls(const MdbTableDef* t, const std::vector<int>& types, unsigned row, std::vector<char>* null) {
    const MdbHandle* mdb = t->entry->mdb;
    int start = 0, length = 0;
    if (!row_span(mdb, row, &start, &length)) return false;
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    const int count_size = jet3 ? 1 : 2;
    if (length < count_size) return false;
    const int row_cols = jet3 ? mdb->pg_buf[start] : get16(mdb->pg_buf, start);
    const int mask = (row_cols + 7) / 8;
    if (count_size + mask > length) return false;
    const unsigned char* bits = mdb->pg_buf + start + length - mask;
    for (unsigned i = 0; i < t->num_cols; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(t->columns, i));
        // A yes/no value lives in the mask itself and is never NULL.
        if (types[i] == MDB_BOOL) continue;
        const int n = col->col_num;
        (*null)[i] = n < 0 || n >= row_cols || !(bits[n / 8] & (1 << (n % 8)));
    }
    return true;
}

bool wanted(const char* name, int argc, char** argv) {
    if (argc < 3) return true;
    gchar* have = g_utf8_casefold(name, -1);
    bool found = false;
    for (int i = 2; i < argc && !found; ++i) {
        gchar* want = g_utf8_casefold(argv[i], -1);
        found = std::strcmp(have, want) == 0;
        g_free(want);
    }
    g_free(have);
    return found;
}

void read_table(MdbCatalogEntry* entry, Out& out) {
    MdbTableDef* t = mdb_read_table(entry);
    if (!t || !mdb_read_columns(t) || t->num_cols == 0 || t->num_cols > MDB_MAX_COLS) {
        if (t) mdb_free_tabledef(t);
        out.tag(Tag::Unreadable);
        return;
    }
    out.tag(Tag::Columns);
    out.number(t->num_cols);
    std::vector<int> types(t->num_cols);
    for (unsigned i = 0; i < t->num_cols; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(t->columns, i));
        out.text(col->name);
        types[i] = col->col_type;
    }
    // One bound buffer per column, so that libmdb converts every value to text.
    const std::size_t size = entry->mdb->bind_size ? entry->mdb->bind_size : MDB_BIND_SIZE;
    std::vector<std::vector<char>> buffers(t->num_cols, std::vector<char>(size + 1, 0));
    std::vector<int> lengths(t->num_cols, 0);
    for (unsigned i = 0; i < t->num_cols; ++i) mdb_bind_column(t, int(i) + 1, buffers[i].data(), &lengths[i]);
    mdb_rewind_table(t);
    std::vector<char> null(t->num_cols, 0);
    while (mdb_fetch_row(t)) {
        // A NULL and an empty text both bind as "": the row's null mask tells them apart.
        std::fill(null.begin(), null.end(), 0);
        if (t->cur_row == 0 || !row_nulls(t, types, t->cur_row - 1, &null)) {
            out.tag(Tag::Damaged);
            break;
        }
        out.tag(Tag::Row);
        for (unsigned i = 0; i < t->num_cols; ++i) {
            out.number(null[i] ? 1 : 0);
            if (!null[i]) out.text(buffers[i].data(), strnlen(buffers[i].data(), size));
        }
        out.flush();
    }
    mdb_free_tabledef(t);
}

// A stop for the rare run the parent could not end itself: CPU time and memory
// far beyond what a real file needs (not under the address sanitizer, which
// reserves a great deal of address space).
void limit_self([[maybe_unused]] const char* path) {
    rlimit cpu{120, 120};
    setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
    FILE* f = std::fopen(path, "rb");
    long size = 0;
    if (f && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (f) std::fclose(f);
    const rlim_t bytes = rlim_t(2048) * 1024 * 1024 + rlim_t(size > 0 ? size : 0) * 16;
    rlimit memory{bytes, bytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: KivOldRead FILE [TABLE...]\n", stderr);
        return 2;
    }
    limit_self(argv[1]);
    // Text of the oldest format carries no code page; this office's was Big5.
    setenv("MDB_JET3_CHARSET", "CP950", 0);
    Out out;
    out.text(kiv::office::old_stream::kMagic);
    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_ANY)) {
        if (mdb) mdb_close(mdb);
        out.tag(Tag::Unopened);
        out.flush(true);
        return 0;
    }
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
        out.tag(Tag::Table);
        out.text(entry->object_name, strnlen(entry->object_name, MDB_MAX_OBJ_NAME));
        if (wanted(entry->object_name, argc, argv)) read_table(entry, out);
        out.flush();
    }
    out.tag(Tag::End);
    out.flush(true);
    mdb_close(mdb);
    return 0;
}
