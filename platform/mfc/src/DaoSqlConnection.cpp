// A database file opened for the DAO classes: the engine's text rules installed on the
// connection, statements prepared and bound, failures turned into Jet's errors, transactions.
#include "DaoSql.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace daosql {

namespace {

// SQLite hands the collation byte buffers that are not NUL-terminated, so the lengths passed in
// must be used; the unused first argument is the user data given at registration, which is null
// here.
int CollateText(void*, int na, const void* a, int nb, const void* b)
{
    return CompareText(static_cast<const char*>(a), static_cast<std::size_t>(na),
                         static_cast<const char*>(b), static_cast<std::size_t>(nb));
}

// Null values give an empty string. The byte count is read after the text pointer, as SQLite
// requires, so the length matches the bytes just converted, embedded NULs included.
std::string TextArg(sqlite3_value* v)
{
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, because the string is usually a local that dies
// when the function returns.
void ResultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Every function registered below answers Null when any argument is Null, as Jet's functions do.
bool AnyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// X LIKE Y calls like(Y, X).
void FnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A two-argument like() replaces the LIKE operator of the connection, so SQLite's own % and _
    // wildcards no longer apply. Either side Null gives Null, otherwise 1 or 0.
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, JetLike(TextArg(argv[1]), TextArg(argv[0])) ? 1 : 0);
}

// UCase and LCase: every character through the platform's case table.
template <auto Fold>
void FnCase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The fold runs byte by byte, so the length never changes and each byte is mapped on its own.
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    std::string s = TextArg(argv[0]);
    for (char& c : s)
        c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    ResultText(ctx, s);
}

void FnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The length is a byte count, which is the character count for single-byte Windows-1252 text.
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(TextArg(argv[0]).size()));
}

void FnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // A count past the end gives the whole text, because substr clamps: Left("abc", 5) is "abc". A
    // negative count is a runtime error of the query.
    std::string s = TextArg(argv[0]);
    sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    ResultText(ctx, s.substr(0, static_cast<std::size_t>(n)));
}

void FnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    std::string s = TextArg(argv[0]);
    sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    // k is clamped to the length so the subtraction cannot wrap. For example, Right("abcde", 2)
    // gives k = 2 and substr(3), which is "de", and Right("ab", 9) gives "ab".
    std::size_t k = static_cast<std::size_t>(n) > s.size() ? s.size() : static_cast<std::size_t>(n);
    ResultText(ctx, s.substr(s.size() - k));
}

// Mid(text, start[, length]) with a 1-based start.
void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    std::string s = TextArg(argv[0]);
    sqlite3_int64 start = sqlite3_value_int64(argv[1]);
    // Without a length the rest of the text is meant; the full size works because substr clamps it
    // to what is left after start.
    sqlite3_int64 len = argc > 2 ? sqlite3_value_int64(argv[2]) : static_cast<sqlite3_int64>(s.size());
    // A start of 0 or less, or a negative length, is an error. Mid("abcdef", 2, 3) is substr(1,
    // 3), which is "bcd", and a start past the end gives "".
    if (start < 1 || len < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    if (static_cast<std::size_t>(start) > s.size())
        return ResultText(ctx, std::string());
    ResultText(ctx, s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(len)));
}

// Runs on each new connection before any statement, since columns declared with the collation name
// cannot be used until that name is registered. The return codes of these calls are not checked.
void Install(sqlite3* db)
{
    // A quoted name that names no column is an error, never a text literal: a misspelt [name]
    // must fail as Jet fails it, not quietly compare with its own spelling.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Text columns compare and sort as Jet's text does: Windows-1252 letters fold too.
    sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, CollateText);
    // Deterministic functions may be used by SQLite in index expressions and partial-index
    // conditions, and constant calls can be folded.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, flags, nullptr, FnLike, nullptr, nullptr);
    sqlite3_create_function(db, "UCase", 1, flags, nullptr, FnCase<FoldUpper>, nullptr, nullptr);
    sqlite3_create_function(db, "LCase", 1, flags, nullptr, FnCase<FoldLower>, nullptr, nullptr);
    sqlite3_create_function(db, "Len", 1, flags, nullptr, FnLen, nullptr, nullptr);
    sqlite3_create_function(db, "Left", 2, flags, nullptr, FnLeft, nullptr, nullptr);
    sqlite3_create_function(db, "Right", 2, flags, nullptr, FnRight, nullptr, nullptr);
    // SQLite matches functions by name and argument count, so Mid is registered once for two
    // arguments and once for three; any other count fails when prepared.
    sqlite3_create_function(db, "Mid", 2, flags, nullptr, FnMid, nullptr, nullptr);
    sqlite3_create_function(db, "Mid", 3, flags, nullptr, FnMid, nullptr, nullptr);
}

// A null text never contains anything.
bool Contains(const char* text, const char* part) { return text && std::strstr(text, part); }

// Gives the rest after the first occurrence of the prefix, or "" when it is absent; text must not
// be null (Fail only calls it after Contains found the part).
std::string After(const char* text, const char* prefix)
{
    const char* p = std::strstr(text, prefix);
    return p ? std::string(p + std::strlen(prefix)) : std::string();
}

// The declarations of text columns as databases were written before the text rule had a name
// of its own: "COLLATE NOCASE", the engine's built-in name for another rule (ASCII letters only).
bool IsOldCollation(const std::string& sql, std::size_t at, std::size_t& end)
{
    // True when sql at `at` holds COLLATE, one or more spaces, then NOCASE, case ignored, with a
    // word boundary before and after. It sets end just past NOCASE. "x TEXT collate  nocase,"
    // matches; "COLLATENOCASE" and "NOCASE2" do not. end is untouched on false.
    static const char kCollate[] = "COLLATE";
    static const char kOld[] = "NOCASE";
    auto word = [&](std::size_t from, const char* w, std::size_t n) {
        // The size check comes first so the comparison never reads past the end of the text.
        return sql.size() - from >= n && CompareNoCase(sql.data() + from, n, w, n) == 0 &&
               (from + n == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[from + n])) || sql[from + n] == '_'));
    };
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(sql[at - 1])) || sql[at - 1] == '_'))
        return false;
    if (!word(at, kCollate, sizeof kCollate - 1))
        return false;
    std::size_t next = at + sizeof kCollate - 1;
    while (next < sql.size() && std::isspace(static_cast<unsigned char>(sql[next])))
        ++next;
    // next still equal to the end of COLLATE means no space followed it.
    if (next == at + sizeof kCollate - 1 || !word(next, kOld, sizeof kOld - 1))
        return false;
    end = next + sizeof kOld - 1;
    return true;
}

// The schema text with the old declarations given the text rule's own name; unchanged when it
// has none (text in quotes is left alone).
std::string RenameOldCollation(const std::string& sql)
{
    // Scans once, keeping the closing character of the quote it is in. A doubled quote closes and
    // reopens at once, so it still counts as quoted. Only an unquoted match is rewritten, as
    // "COLLATE JETTEXT" with one space; all other bytes are copied, so equal output means nothing
    // changed.
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        std::size_t end = 0;
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            quote = c == '[' ? ']' : c;
        } else if (IsOldCollation(sql, i, end)) {
            out += "COLLATE ";
            out += kTextCollation;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The shown name is the display name when one was given.
Error NotADatabase(const std::string& shown)
{
    return Error(kErrNotADatabase, "Unrecognized database format '" + shown + "'.", "DAO.Workspace");
}

}  // namespace

Statement::~Statement()
{
    // A null statement is left alone, so a default or moved-from Statement destroys cleanly.
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement& Statement::operator=(Statement&& o) noexcept
{
    // Any statement already owned is finalized before the other's is taken; a self-move changes
    // nothing.
    if (this != &o) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = o.m_stmt;
        o.m_stmt = nullptr;
    }
    return *this;
}

Value ColumnValue(sqlite3_stmt* stmt, int i)
{
    // Text and blobs both become std::string read as raw bytes, so Windows-1252 text comes back
    // exactly as stored. A zero-length value gives a null pointer, hence the empty string.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        const void* p = sqlite3_column_blob(stmt, i);
        int n = sqlite3_column_bytes(stmt, i);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }
    }
}

void BindValue(sqlite3_stmt* stmt, int index, const Value& v)
{
    // Text is copied by SQLite (SQLITE_TRANSIENT), so the Value may die after binding; Null binds
    // SQL NULL.
    if (auto* i = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(stmt, index, *i);
    else if (auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(stmt, index, *d);
    else if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, index);
}

Connection::Connection(const std::string& hostPath, const OpenOptions& options)
    : m_path(hostPath), m_readOnly(options.readOnly)
{
    // The order matters. First the empty-file check, then open, then read-only detection,
    // result-code and busy settings, the functions, the probe, and last the collation conversion,
    // which needs the collation installed.
    const std::string shown = options.displayName.empty() ? hostPath : options.displayName;
    // A file of no bytes would open as an empty database and fail at its first query: it is a
    // damaged database (a copy cut short), refused here.
    struct stat st {};
    // A failing stat (missing file) falls through to the open, which then fails without CREATE.
    // Only regular files are checked for size.
    if (!options.create && stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        throw NotADatabase(shown);
    int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (options.create && !options.readOnly)
        flags |= SQLITE_OPEN_CREATE;
    // FULLMUTEX opens the connection in serialized mode. A failed open may still hand back a
    // handle, hence the close before the throw; every open failure is reported as 3024.
    int rc = sqlite3_open_v2(hostPath.c_str(), &m_db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw Error(kErrFileNotFound, "Couldn't find file '" + shown + "'.", "DAO.Workspace");
    }
    // A write-protected file opens for reading only.
    if (sqlite3_db_readonly(m_db, "main") == 1)
        m_readOnly = true;
    // Extended codes let Fail tell SQLITE_CONSTRAINT_UNIQUE and the like apart; Fail masks them
    // with 0xFF where only the primary code matters.
    sqlite3_extended_result_codes(m_db, 1);
    // A locked file is retried for up to 250 ms before a statement fails with BUSY.
    sqlite3_busy_timeout(m_db, 250);
    Install(m_db);
    // Reading the schema proves the file is a database and that no one holds it exclusively.
    const char* probe = options.exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                            "SELECT count(*) FROM sqlite_master; COMMIT;"
                                          : "SELECT count(*) FROM sqlite_master;";
    // A read-only connection cannot take the write lock, so it only reads the schema, and in
    // exclusive mode it keeps that read lock.
    if (options.exclusive && options.readOnly)
        probe = "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM sqlite_master;";
    rc = sqlite3_exec(m_db, probe, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        int primary = rc & 0xFF;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            throw NotADatabase(shown);
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw Error(kErrFileInUse, "Couldn't use '" + shown + "'; file already in use.", "DAO.Workspace");
        throw Error(kErrFileNotFound, "Couldn't find file '" + shown + "'.", "DAO.Workspace");
    }
    ConvertOldCollation();
}

// Two passes: first every schema entry whose text holds the old declaration is collected, then
// they are rewritten together.
void Connection::ConvertOldCollation()
{
    std::vector<std::pair<std::string, std::string>> renamed;  // (type, name) and the new text
    std::vector<std::string> types;
    {
        sqlite3_stmt* raw = nullptr;
        // If the schema cannot be listed, nothing is converted and no fallback collation is
        // registered.
        if (sqlite3_prepare_v2(m_db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL", -1, &raw,
                               nullptr) != SQLITE_OK)
            return;
        Statement list(raw);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            const auto text = [&](int i) {
                const unsigned char* p = sqlite3_column_text(raw, i);
                return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
            };
            const std::string sql = text(2);
            std::string converted = RenameOldCollation(sql);
            // types and renamed are parallel: entry i of each describes the same schema row.
            if (converted != sql) {
                types.push_back(text(0));
                renamed.emplace_back(text(1), std::move(converted));
            }
        }
    }
    // Databases written with the new name, and those with no text columns, end here.
    if (renamed.empty())
        return;
    // Converted once, in one transaction: the schema text, then the indexes built again by the
    // rule (a tool that rebuilt them by the engine's own NOCASE left them in another order).
    bool converted = !m_readOnly;
    if (converted) {
        // IMMEDIATE takes the write lock at once, so a file in use fails here after the busy
        // timeout and falls back to the old name.
        converted = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        int version = 0;
        if (converted) {
            sqlite3_stmt* raw = nullptr;
            // The schema version is read so it can be raised by one below. SQLite does not notice
            // direct writes to sqlite_master, and the raised version makes connections read the
            // schema again.
            sqlite3_prepare_v2(m_db, "PRAGMA schema_version", -1, &raw, nullptr);
            Statement read(raw);
            converted = raw && sqlite3_step(raw) == SQLITE_ROW;
            version = converted ? sqlite3_column_int(raw, 0) : 0;
        }
        // writable_schema is what allows the UPDATE of sqlite_master below.
        converted = converted && sqlite3_exec(m_db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (std::size_t i = 0; converted && i < renamed.size(); ++i) {
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v2(m_db, "UPDATE sqlite_master SET sql = ?1 WHERE type = ?2 AND name = ?3", -1, &raw,
                               nullptr);
            Statement update(raw);
            converted = raw != nullptr;
            if (converted) {
                BindValue(raw, 1, renamed[i].second);
                BindValue(raw, 2, types[i]);
                BindValue(raw, 3, renamed[i].first);
                converted = sqlite3_step(raw) == SQLITE_DONE;
            }
        }
        const std::string bump = "PRAGMA schema_version=" + std::to_string(version + 1);
        converted = converted && sqlite3_exec(m_db, bump.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        // Turned off whatever happened, so later statements cannot write the schema table.
        sqlite3_exec(m_db, "PRAGMA writable_schema=OFF", nullptr, nullptr, nullptr);
        // REINDEX rebuilds every index by the collations now registered, so indexes on the renamed
        // columns follow CompareText order.
        converted = converted && sqlite3_exec(m_db, "REINDEX", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!converted)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A file that cannot be converted now (read-only, in use, a full disc) is read by the rule
    // it was written with, for this connection only: the file itself is not touched.
    if (!converted)
        sqlite3_create_collation(m_db, "NOCASE", SQLITE_UTF8, nullptr, CollateText);
}

Connection::~Connection()
{
    // An open transaction is rolled back before close. close_v2 defers the actual close while
    // unfinalized statements remain.
    if (m_db) {
        if (m_transactionLevel > 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
}

// Always throws. The message tests run first, then the extended codes, so rc must be an extended
// code. For example, "no such table: Orders" becomes 3078 naming 'Orders'. The statement text
// appears only in the syntax message, and anything unmatched becomes 3000 with SQLite's own text.
void Connection::Fail(int rc, const char* source, const std::string& statement)
{
    const char* msg = sqlite3_errmsg(m_db);
    std::string text = msg ? msg : "";
    int primary = rc & 0xFF;
    if (Contains(msg, "no such table:"))
        throw Error(kErrNoSuchTable,
                    "The database engine cannot find the input table or query '" + After(msg, "no such table: ") +
                        "'. Make sure it exists and that its name is spelled correctly.",
                    source);
    if (Contains(msg, "no such column:"))
        throw Error(kErrTooFewParameters,
                    "Too few parameters. Expected 1. (No field or parameter named '" + After(msg, "no such column: ") +
                        "'.)",
                    source);
    if (Contains(msg, "syntax error") || Contains(msg, "unrecognized token") || Contains(msg, "incomplete input"))
        throw Error(kErrSyntaxInExpression, "Syntax error in query expression '" + statement + "'.", source);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw Error(kErrDuplicateKey,
                    "The changes you requested to the table were not successful because they would create "
                    "duplicate values in the index, primary key, or relationship.",
                    source);
    // The field rules that CREATE TABLE gives Jet's types carry these names.
    if (rc == SQLITE_CONSTRAINT_CHECK && Contains(msg, "failed: size"))
        throw Error(kErrFieldTooSmall,
                    "The field is too small to accept the amount of data you attempted to add. Try inserting "
                    "or pasting less data.",
                    source);
    if (rc == SQLITE_CONSTRAINT_CHECK && Contains(msg, "failed: range"))
        throw Error(kErrNumericOverflow, "Numeric field overflow.", source);
    if (rc == SQLITE_CONSTRAINT_NOTNULL)
        throw Error(3314, "The field '" + After(msg, "NOT NULL constraint failed: ") + "' cannot contain a Null value.",
                    source);
    if (primary == SQLITE_READONLY)
        throw Error(kErrReadOnly, "Cannot update. Database or object is read-only.", source);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw Error(kErrLocked, "Couldn't update; currently locked.", source);
    if (Contains(msg, "datatype mismatch"))
        throw Error(kErrDataTypeMismatch, "Data type mismatch in criteria expression.", source);
    throw Error(kErrSyntax, "The database engine failed: " + text + ".", source);
}

sqlite3_stmt* Connection::Prepare(const Translation& t, const Parameters& params, const char* source)
{
    // A connection whose handle is gone reports 3420.
    if (!m_db)
        throw Error(kErrObjectClosed, "Object invalid or no longer set.", source);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, t.sql.c_str(), static_cast<int>(t.sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, source, t.sql);
    // Text with no statement in it (blank or comments only) prepares successfully with a null
    // statement. Only the first statement of the text is prepared.
    if (!stmt)
        throw Error(kErrSyntax, "The statement is empty.", source);
    // Parameter i of the translation is bound to ?(i+1). Names match without case, and when two
    // values share a name the last one wins. Every missing name is counted, so two missing give
    // "Expected 2.".
    int missing = 0;
    for (std::size_t i = 0; i < t.parameters.size(); ++i) {
        const Parameter* found = nullptr;
        for (const auto& p : params)
            if (CompareNoCase(p.name.data(), p.name.size(), t.parameters[i].data(), t.parameters[i].size()) == 0)
                found = &p;
        if (found)
            BindValue(stmt, static_cast<int>(i + 1), found->value);
        else
            ++missing;
    }
    if (missing) {
        // Finalized before throwing; on success the caller owns the statement and should wrap it
        // in Statement.
        sqlite3_finalize(stmt);
        throw Error(kErrTooFewParameters, "Too few parameters. Expected " + std::to_string(missing) + ".", source);
    }
    return stmt;
}

long Connection::Execute(const std::string& jet, bool failOnError, const Parameters& params)
{
    // The caller's parameter names are passed to the translator so that bare or bracketed names
    // matching them become bound parameters. Skipping failing rows is the reverse of failOnError.
    TranslateOptions options;
    for (const auto& p : params)
        options.parameterNames.push_back(p.name);
    options.skipFailingRows = !failOnError;
    Translation t = Translate(jet, options);
    Statement stmt(Prepare(t, params, "DAO.Database"));
    int rc;
    // Any rows a statement yields are stepped through and dropped; only completion matters.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(sqlite3_extended_errcode(m_db), "DAO.Database", jet);
    // sqlite3_changes counts the rows of this last statement alone.
    m_recordsAffected = sqlite3_changes(m_db);
    return m_recordsAffected;
}

// Unlike Prepare, values bind by position with no names. Parameters beyond the values given stay
// unbound, which SQLite treats as NULL.
long Connection::Run(const std::string& sql, const std::vector<Value>& values, const char* source)
{
    if (!m_db)
        throw Error(kErrObjectClosed, "Object invalid or no longer set.", source);
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, source, sql);
    Statement stmt(raw);
    for (std::size_t i = 0; i < values.size(); ++i)
        BindValue(raw, static_cast<int>(i + 1), values[i]);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(sqlite3_extended_errcode(m_db), source, sql);
    m_recordsAffected = sqlite3_changes(m_db);
    return m_recordsAffected;
}

void Connection::ExecuteNative(const std::string& sql)
{
    if (!m_db)
        throw Error(kErrObjectClosed, "Object invalid or no longer set.", "DAO.Database");
    // sqlite3_exec runs the statements in turn and stops at the first failure; those before it
    // stay done.
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(sqlite3_extended_errcode(m_db), "DAO.Database", sql);
}

void Connection::BeginTrans()
{
    // Five levels at most; a sixth BeginTrans throws 3003.
    if (m_transactionLevel >= 5)
        throw Error(3003, "Couldn't start transaction; too many transactions already nested.", "DAO.Workspace");
    // Level 0 opens a deferred transaction, and deeper levels are savepoints named by the level
    // before: at level 2 this gives "SAVEPOINT vl_2". The level rises only once the statement
    // succeeds.
    std::string sql = m_transactionLevel == 0 ? "BEGIN" : "SAVEPOINT vl_" + std::to_string(m_transactionLevel);
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(sqlite3_extended_errcode(m_db), "DAO.Workspace", sql);
    ++m_transactionLevel;
}

void Connection::CommitTrans()
{
    if (m_transactionLevel == 0)
        throw Error(kErrNoTransaction,
                    "You tried to commit or rollback a transaction without first beginning a transaction.",
                    "DAO.Workspace");
    // Mirrors BeginTrans: level 1 commits, and level 3 releases vl_2. On failure the level stays
    // unless SQLite ended the transaction itself.
    std::string sql = m_transactionLevel == 1 ? "COMMIT" : "RELEASE vl_" + std::to_string(m_transactionLevel - 1);
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int error = sqlite3_extended_errcode(m_db);
        KeepLevelInStep();
        Fail(error, "DAO.Workspace", sql);
    }
    --m_transactionLevel;
}

void Connection::Rollback()
{
    if (m_transactionLevel == 0)
        throw Error(kErrNoTransaction,
                    "You tried to commit or rollback a transaction without first beginning a transaction.",
                    "DAO.Workspace");
    // A full disc, an I/O error or a lack of memory may have made the engine roll the whole
    // transaction back already: there is nothing left to undo, and that is no second error.
    if (sqlite3_get_autocommit(m_db)) {
        m_transactionLevel = 0;
        return;
    }
    // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE after it removes
    // it; both go in one exec.
    std::string sql = m_transactionLevel == 1 ? std::string("ROLLBACK")
                                              : "ROLLBACK TO vl_" + std::to_string(m_transactionLevel - 1) +
                                                    "; RELEASE vl_" + std::to_string(m_transactionLevel - 1);
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    // Rolled back or not, this level is over: the next Rollback is the outer level's.
    --m_transactionLevel;
    if (rc != SQLITE_OK) {
        const int error = sqlite3_extended_errcode(m_db);
        KeepLevelInStep();
        Fail(error, "DAO.Workspace", sql);
    }
}

// After a failed statement: when the engine ended the whole transaction itself, no level is open.
void Connection::KeepLevelInStep()
{
    if (sqlite3_get_autocommit(m_db))
        m_transactionLevel = 0;
}

std::vector<std::string> Connection::TableNames()
{
    // The ORDER BY uses SQLite's binary order, not the Jet text rule, and internal tables such as
    // sqlite_sequence are not filtered out.
    Statement stmt(Prepare({"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {}}, {},
                           "DAO.Database"));
    std::vector<std::string> names;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        names.push_back(ValueToText(ColumnValue(stmt.get(), 0)));
    return names;
}

std::vector<std::pair<std::string, std::string>> Connection::Columns(const std::string& table)
{
    // The table name is bound as a parameter, so it needs no quoting. An unknown table gives an
    // empty list, and types are as declared in CREATE TABLE.
    Statement stmt(Prepare({"SELECT name, type FROM pragma_table_info(?1)", {"t"}}, {{"t", table}}, "DAO.Database"));
    std::vector<std::pair<std::string, std::string>> cols;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        cols.emplace_back(ValueToText(ColumnValue(stmt.get(), 0)), ValueToText(ColumnValue(stmt.get(), 1)));
    return cols;
}

}  // namespace daosql
