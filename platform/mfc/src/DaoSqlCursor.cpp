// Record cursors: the rows of a record set, the current position and the edit buffer.
#include "DaoSql.h"

#include <sqlite3.h>

#include <algorithm>

namespace daosql {

namespace {

// Source name passed with every error this cursor raises and with the connection calls it makes,
// so those failures are reported under the record set.
const char* const kSource = "DAO.Recordset";

// Column name without brackets or table prefix.
std::string BareName(const std::string& name)
{
    // Works on a copy. The loop keeps the last '.' or '!' found outside brackets, so "[Flag
    // File].[RIT]" is cut at index 11 and leaves "[RIT]", while "[A.B]" has no cut and keeps its
    // dot.
    std::string s = name;
    // Drop a table prefix: "[Flag File].[RIT]", "T.RIT", "T!RIT".
    bool inBracket = false;
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '[')
            inBracket = true;
        else if (s[i] == ']')
            inBracket = false;
        else if (!inBracket && (s[i] == '.' || s[i] == '!'))
            cut = i;
    }
    if (cut != std::string::npos)
        s = s.substr(cut + 1);
    // Only the ends lose spaces and brackets: "[RIT]" becomes "RIT", and a name without brackets
    // comes through unchanged.
    while (!s.empty() && (s.front() == ' ' || s.front() == '['))
        s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == ']'))
        s.pop_back();
    return s;
}

}  // namespace

// Loading happens at once, so an unsupported spec or a failing statement throws out of the
// constructor.
Cursor::Cursor(Connection& db, const QuerySpec& spec, const CursorOptions& options, const Parameters& params)
    : m_db(db), m_options(options), m_spec(spec), m_params(params)
{
    Load(params);
}

// Always throws. Callers rely on it never returning, so code after a failed check runs only when
// the check passed.
void Cursor::Raise(long code, const std::string& text) const { throw Error(code, text, kSource); }

void Cursor::Requery(const QuerySpec& spec, const Parameters& params)
{
    // The spec is stored before loading because Load builds its query from m_spec, not from an
    // argument.
    m_spec = spec;
    m_params = params;
    Load(params);
}

void Cursor::Load(const Parameters& params)
{
    if (m_options.type == CursorType::Table) {
        // A table cursor reads one table whole, in table order.
        if (!m_spec.filter.empty() || !m_spec.sort.empty())
            Raise(kErrNotSupported, "Operation is not supported for this type of object.");
    }
    BuiltQuery query = BuildQuery(m_spec);
    // Only a keyed query (one plain table, with no grouping, aggregates, distinct or TOP) can back
    // a table cursor.
    if (m_options.type == CursorType::Table && !query.keyed)
        Raise(kErrInvalidArgument, "Invalid argument. (A table-type record set needs the name of one table.)");
    // The statement of a keyed query leads with the row id; a snapshot skips it.
    const int first = query.keyed ? 1 : 0;
    // This must come after first is set: BuildQuery already put the row id in column 0, so a
    // snapshot still skips that column, but from here on it stores whole rows and can never be
    // updated.
    if (m_options.type == CursorType::Snapshot)
        query.keyed = false;

    // Column metadata is read before any step, so it is known even when no row is ever stepped.
    Statement stmt(m_db.Prepare(query.select, params, kSource));
    sqlite3_stmt* s = stmt.get();
    int count = sqlite3_column_count(s);
    std::vector<std::string> columns;
    std::vector<std::string> origins;
    std::vector<std::string> types;
    // Result column i becomes index i - first of m_columns, m_origins and m_types, so every later
    // column index leaves out the row id.
    for (int i = first; i < count; ++i) {
        const char* name = sqlite3_column_name(s, i);
        const char* origin = sqlite3_column_origin_name(s, i);
        const char* type = sqlite3_column_decltype(s, i);
        columns.emplace_back(name ? name : "");
        // The origin is the underlying table column and is null for expressions. It is kept only
        // for keyed queries, and an empty origin is what makes Set refuse a column.
        origins.emplace_back(query.keyed && origin ? origin : "");
        types.emplace_back(type ? type : "");
    }
    std::vector<std::int64_t> keys;
    std::vector<std::vector<Value>> rows;
    // An append-only cursor never steps the query, so it opens with no rows, at BOF and EOF
    // together.
    if (!m_options.appendOnly) {
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            // A keyed cursor stores only row ids and reads values on demand through the fetch
            // statement; any other cursor copies every value now.
            if (query.keyed) {
                keys.push_back(sqlite3_column_int64(s, 0));
            } else {
                std::vector<Value> row;
                row.reserve(static_cast<std::size_t>(count));
                for (int i = first; i < count; ++i)
                    row.push_back(ColumnValue(s, i));
                rows.push_back(std::move(row));
            }
        }
        // Stepping stops at the first result that is not a row; anything other than SQLITE_DONE is
        // reported with the extended error code.
        if (rc != SQLITE_DONE)
            m_db.Fail(sqlite3_extended_errcode(m_db.Handle()), kSource, m_spec.source);
    }
    Statement fetch;
    // The fetch statement's first parameter is the row id name that BuildQuery reserved as ?1. It
    // is bound to 0 here and rebound by Fetch for each row, and the query's own parameters follow
    // in fetchParameters order.
    if (query.keyed) {
        Translation t{query.fetchSql, {}};
        t.parameters.push_back(std::string("\x01rowid"));
        Parameters p = params;
        p.push_back({std::string("\x01rowid"), std::int64_t{0}});
        for (const auto& name : query.fetchParameters)
            t.parameters.push_back(name);
        fetch = Statement(m_db.Prepare(t, p, kSource));
    }

    // Everything above was built in locals, so a throw while preparing or stepping leaves the
    // earlier result set untouched; from here the new one replaces it.
    m_query = std::move(query);
    m_columns = std::move(columns);
    m_origins = std::move(origins);
    m_types = std::move(types);
    m_keys = std::move(keys);
    m_rows = std::move(rows);
    m_fetch = std::move(fetch);
    // Position(0) raises the visited count to 1 on a non-empty set, so a fresh dynaset reports one
    // record until it is moved further.
    m_visited = 0;
    m_current.clear();
    DropEdit();
    long n = static_cast<long>(m_query.keyed ? m_keys.size() : m_rows.size());
    Position(n > 0 ? 0 : -1);
    if (m_options.type == CursorType::Table)
        m_visited = n;
}

// Strips any table prefix and brackets, then compares without case against the names SQLite
// reported and returns the first match or -1; "T.[Name]" finds a column named "name".
int Cursor::FindColumn(const std::string& name) const
{
    std::string bare = BareName(name);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (CompareNoCase(m_columns[i].data(), m_columns[i].size(), bare.data(), bare.size()) == 0)
            return static_cast<int>(i);
    return -1;
}

bool Cursor::CanUpdate() const
{
    return m_query.keyed && !m_options.readOnly && !m_db.ReadOnly() && m_options.type != CursorType::Snapshot;
}

bool Cursor::CanAppend() const { return CanUpdate(); }

// Every move goes through here. Below 0 the cursor sits at BOF with index -1; at n or beyond it
// sits at EOF with index n. BOF and EOF are both true only for an empty set. A valid index fetches
// the row and raises the visited count to at least index + 1.
void Cursor::Position(long index)
{
    DropEdit();
    m_currentDeleted = false;
    m_rowGone = false;
    long n = static_cast<long>(m_query.keyed ? m_keys.size() : m_rows.size());
    if (index < 0) {
        m_index = -1;
        m_bof = true;
        m_eof = n == 0;
        m_current.clear();
    } else if (index >= n) {
        m_index = n;
        m_eof = true;
        m_bof = n == 0;
        m_current.clear();
    } else {
        m_index = index;
        m_bof = m_eof = false;
        Fetch();
        m_visited = std::max(m_visited, index + 1);
    }
}

// Precondition: m_index is in range. Non-keyed rows come from the stored copy, while keyed rows
// are read again by id, so changes made through other record sets show up.
void Cursor::Fetch()
{
    if (!m_query.keyed) {
        m_current = m_rows[static_cast<std::size_t>(m_index)];
        return;
    }
    sqlite3_stmt* s = m_fetch.get();
    // Resetting before the bind clears any earlier step; the resets after reading keep the
    // statement from staying open between moves.
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, m_keys[static_cast<std::size_t>(m_index)]);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        int n = sqlite3_column_count(s);
        m_current.clear();
        for (int i = 0; i < n; ++i)
            m_current.push_back(ColumnValue(s, i));
        sqlite3_reset(s);
        return;
    }
    sqlite3_reset(s);
    // A failing step throws; SQLITE_DONE means no row has that id any more.
    if (rc != SQLITE_DONE)
        m_db.Fail(rc, kSource, m_spec.source);
    // Deleted through another record set since this one was opened.
    m_current.clear();
    m_rowGone = true;
}

void Cursor::RequireCurrent() const
{
    if (m_bof || m_eof)
        Raise(kErrNoCurrentRecord, "No current record.");
    if (m_currentDeleted || m_rowGone)
        Raise(kErrRecordDeleted, "Record is deleted.");
}

// Reports rows visited, not rows held, capped at the rows held: with 10 rows it is 1 after opening
// and 10 after MoveLast.
long Cursor::GetRecordCount() const
{
    long n = static_cast<long>(m_query.keyed ? m_keys.size() : m_rows.size());
    return std::min(m_visited, n);
}

void Cursor::MoveFirst()
{
    // Only an empty set raises; from BOF or EOF of a non-empty set this still moves.
    if (m_bof && m_eof)
        Raise(kErrNoCurrentRecord, "No current record.");
    Position(0);
}

void Cursor::MoveLast()
{
    if (m_bof && m_eof)
        Raise(kErrNoCurrentRecord, "No current record.");
    Position(static_cast<long>(m_query.keyed ? m_keys.size() : m_rows.size()) - 1);
}

// Example: with keys [5, 7, 9], deleting index 1 leaves [5, 9], and index 1 already holds row 9.
void Cursor::MoveNext()
{
    if (m_eof)
        Raise(kErrNoCurrentRecord, "No current record.");
    // After a delete the row that followed the deleted one already sits at its place.
    Position(m_currentDeleted ? m_index : m_index + 1);
}

void Cursor::MovePrev()
{
    if (m_bof)
        Raise(kErrNoCurrentRecord, "No current record.");
    Position(m_index - 1);
}

void Cursor::Move(long rows)
{
    // Move(0) reads the current row again and discards an edit in progress; it fails when there is
    // no current record.
    if (rows == 0) {
        RequireCurrent();
        DropEdit();
        Fetch();
        return;
    }
    if ((rows > 0 && m_eof) || (rows < 0 && m_bof))
        Raise(kErrNoCurrentRecord, "No current record.");
    // After a delete the next row already sits at m_index, so forward moves count from m_index - 1
    // and Move(1) lands on m_index.
    long base = (m_currentDeleted && rows > 0) ? m_index - 1 : m_index;
    long n = static_cast<long>(m_query.keyed ? m_keys.size() : m_rows.size());
    long target = base + rows;
    // A target out of range goes to BOF or EOF instead of raising: with 5 rows at index 3,
    // Move(10) gives 13, which is clamped to 5, so the cursor is at EOF.
    Position(std::clamp(target, -1L, n));
}

long Cursor::GetAbsolutePosition() const
{
    // Returns the zero-based index, or -1 whenever there is no row to report, including while
    // AddNew is pending.
    if (m_bof || m_eof || m_currentDeleted || m_editMode == EditMode::AddNew)
        return -1;
    return m_index;
}

void Cursor::SetAbsolutePosition(long position)
{
    long n = static_cast<long>(m_query.keyed ? m_keys.size() : m_rows.size());
    // Unlike Move, an out-of-range position raises; valid positions run from 0 to n - 1.
    if (position < 0 || position >= n)
        Raise(kErrInvalidArgument, "Invalid argument.");
    Position(position);
}

const std::vector<Value>& Cursor::Row() const
{
    RequireCurrent();
    return m_current;
}

const Value& Cursor::Get(int column) const
{
    const auto& row = Row();
    if (column < 0 || static_cast<std::size_t>(column) >= row.size())
        Raise(kErrItemNotFound, "Item not found in this collection.");
    return row[static_cast<std::size_t>(column)];
}

void Cursor::AddNew()
{
    // No current record is needed, so AddNew works on an empty set or at EOF.
    if (!CanAppend())
        Raise(kErrReadOnly, "Cannot update. Database or object is read-only.");
    // Every column starts null and unmarked, so Update writes only the columns that Set touched.
    m_buffer.assign(m_columns.size(), std::monostate{});
    m_dirty.assign(m_columns.size(), false);
    m_editMode = EditMode::AddNew;
}

void Cursor::Edit()
{
    if (!CanUpdate())
        Raise(kErrReadOnly, "Cannot update. Database or object is read-only.");
    RequireCurrent();
    // The buffer starts as a copy of the current row, so Buffer shows unchanged values until Set
    // replaces them.
    m_buffer = m_current;
    m_dirty.assign(m_columns.size(), false);
    m_editMode = EditMode::Edit;
}

void Cursor::Set(int column, const Value& v)
{
    if (m_editMode == EditMode::None)
        Raise(kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size())
        Raise(kErrItemNotFound, "Item not found in this collection.");
    // Columns without an origin, such as expressions and every column of a cursor that is not
    // keyed, cannot be written.
    if (m_origins[static_cast<std::size_t>(column)].empty())
        Raise(kErrFieldNotUpdatable, "Field '" + m_columns[static_cast<std::size_t>(column)] + "' can't be updated.");
    m_buffer[static_cast<std::size_t>(column)] = v;
    m_dirty[static_cast<std::size_t>(column)] = true;
}

const Value& Cursor::Buffer(int column) const
{
    // Outside an edit this reads the current row and fails in the same ways as Get.
    if (m_editMode == EditMode::None)
        return Get(column);
    if (column < 0 || static_cast<std::size_t>(column) >= m_buffer.size())
        Raise(kErrItemNotFound, "Item not found in this collection.");
    return m_buffer[static_cast<std::size_t>(column)];
}

void Cursor::Update()
{
    if (m_editMode == EditMode::None)
        Raise(kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    // Only dirty columns are written, named by their origin column in the base table and not by
    // their result name.
    std::string table = QuoteName(m_query.baseTable);
    std::vector<std::string> names;
    std::vector<Value> values;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_dirty[i]) {
            names.push_back(QuoteName(m_origins[i]));
            values.push_back(m_buffer[i]);
        }
    if (m_editMode == EditMode::AddNew) {
        // Parameters are numbered in column order: dirty columns A and C give INSERT INTO "T"
        // ("A", "C") VALUES (?1, ?2). With none dirty, the table's defaults fill the row.
        std::string sql = "INSERT INTO " + table;
        if (names.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            sql += " (";
            std::string marks;
            for (std::size_t i = 0; i < names.size(); ++i) {
                sql += (i ? ", " : "") + names[i];
                marks += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            sql += ") VALUES (" + marks + ")";
        }
        m_db.Run(sql, values, kSource);
        // The new row id goes at the end of the keys whatever the sort and counts as visited, so
        // the new record is reached after the last existing one.
        m_keys.push_back(sqlite3_last_insert_rowid(m_db.Handle()));
        ++m_visited;
        // The row that was current before AddNew stays current; an empty set stays at its end.
        bool wasEmpty = m_bof && m_eof;
        DropEdit();
        // An empty set gets index 1 with BOF cleared, so it stays at EOF but MoveFirst now reaches
        // the new row. At EOF the index follows the longer key list. Otherwise the earlier current
        // row is read again unless it was deleted or the cursor is at BOF.
        if (wasEmpty) {
            m_index = static_cast<long>(m_keys.size());
            m_bof = false;
        } else if (m_eof) {
            m_index = static_cast<long>(m_keys.size());
        } else if (!m_bof && !m_currentDeleted) {
            Fetch();
        }
        return;
    }
    if (!names.empty()) {
        // Example: dirty columns A and C give UPDATE "T" SET "A" = ?1, "C" = ?2 WHERE rowid = ?3,
        // with the row id bound last.
        std::string sql = "UPDATE " + table + " SET ";
        for (std::size_t i = 0; i < names.size(); ++i)
            sql += (i ? ", " : "") + names[i] + " = ?" + std::to_string(i + 1);
        sql += " WHERE rowid = ?" + std::to_string(names.size() + 1);
        values.push_back(m_keys[static_cast<std::size_t>(m_index)]);
        // If no row changed, the row is gone. The raise comes before DropEdit, so the edit stays
        // pending.
        if (m_db.Run(sql, values, kSource) == 0)
            Raise(kErrRecordDeleted, "Record is deleted.");
    }
    // With nothing dirty no statement runs; the row is read again either way, so the values shown
    // are the table's.
    DropEdit();
    Fetch();
}

void Cursor::CancelUpdate()
{
    if (m_editMode == EditMode::None)
        Raise(kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    DropEdit();
}

void Cursor::Delete()
{
    if (!CanUpdate())
        Raise(kErrReadOnly, "Cannot update. Database or object is read-only.");
    RequireCurrent();
    DropEdit();
    // The row is removed by its id and its key erased, so later rows shift down one index while
    // m_index stays put, which MoveNext and Move depend on.
    m_db.Run("DELETE FROM " + QuoteName(m_query.baseTable) + " WHERE rowid = ?1",
             {m_keys[static_cast<std::size_t>(m_index)]}, kSource);
    m_keys.erase(m_keys.begin() + m_index);
    if (m_visited > 0)
        --m_visited;
    // Until the next move, reads raise "Record is deleted" and GetAbsolutePosition returns -1.
    m_currentDeleted = true;
    m_current.clear();
}

}  // namespace daosql
