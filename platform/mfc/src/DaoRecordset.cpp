/*
 * Implements the record set on top of the engine's cursor. Open runs the subclass's
 * DoFieldExchange in separate passes to collect parameter names and bound columns, then checks
 * them against m_nParams and m_nFields. It builds a query spec, opens the cursor, resolves each
 * bound name to a column and loads the current row into the members. Navigation moves the cursor
 * and then refreshes the members. AddNew and Edit snapshot and baseline the members; Update writes
 * the changed ones back and reloads. The variant get and set paths work on cursor columns directly
 * and keep bound members in step.
 */
#include <afx.h>
#include <mfc/DaoRecordset.h>

#include "DaoInternal.h"

#include <cstring>

namespace {

// Skips leading whitespace and '(' and compares case-insensitively. The word must be followed by
// the end or whitespace, so "(select a" matches "SELECT" but "SELECTED" and "SELECT*" do not.
bool StartsWithWord(const CString& text, const char* word)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '(')
        ++p;
    std::size_t n = std::strlen(word);
    return daosql::CompareNoCase(p, std::min(std::strlen(p), n), word, n) == 0 &&
           (p[n] == 0 || p[n] == ' ' || p[n] == '\t' || p[n] == '\r' || p[n] == '\n');
}

// This is a case-insensitive prefix test, so a declared "datetime(3)" matches "DATETIME".
bool TypeIs(const std::string& declared, const char* type)
{
    std::size_t n = std::strlen(type);
    return declared.size() >= n && daosql::CompareNoCase(declared.data(), n, type, n) == 0;
}

// The declared column type picks the variant type. For an integer column, "SHORT" holding 70000
// falls through to VT_I4, and 3e9 becomes VT_R8 so it is not truncated. A DATETIME column goes
// through DaoSetMember, so date text or an automation number both become a COleDateTime.
COleVariant ToVariant(const daosql::Value& v, const std::string& declared)
{
    if (daosql::IsNull(v)) {
        COleVariant out;
        out.vt = VT_NULL;
        return out;
    }
    if (TypeIs(declared, "DATETIME")) {
        COleDateTime t;
        DaoSetMember(CDaoFieldExchange::kDateTime, &t, v);
        return COleVariant(t);
    }
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        if (TypeIs(declared, "BIT"))
            return COleVariant(static_cast<short>(*i != 0), VT_BOOL);
        if (TypeIs(declared, "SHORT") && *i >= -32768 && *i <= 32767)
            return COleVariant(static_cast<short>(*i));
        if (TypeIs(declared, "BYTE") && *i >= 0 && *i <= 255)
            return COleVariant(static_cast<BYTE>(*i));
        // Integers in DOUBLE or SINGLE columns, or outside the 32-bit range, are returned as
        // double.
        if (TypeIs(declared, "DOUBLE") || TypeIs(declared, "SINGLE") || *i < INT32_MIN || *i > INT32_MAX)
            return COleVariant(static_cast<double>(*i));
        return COleVariant(static_cast<LONG>(*i));
    }
    if (auto* d = std::get_if<double>(&v))
        return COleVariant(*d);
    return COleVariant(std::get<std::string>(v).c_str());
}

// The reverse of ToVariant. VT_BOOL true becomes -1, matching DaoMemberValue's Bool. Dates pass
// through a COleDateTime into the engine's date text, and a null BSTR becomes empty text. Any
// other variant type throws an invalid-argument exception.
daosql::Value FromVariant(const COleVariant& var)
{
    switch (var.vt) {
    case VT_EMPTY:
    case VT_NULL: return std::monostate{};
    case VT_UI1: return std::int64_t{var.bVal};
    case VT_I2: return std::int64_t{var.iVal};
    case VT_I4: return std::int64_t{var.lVal};
    case VT_BOOL: return std::int64_t{var.boolVal ? -1 : 0};
    case VT_R4: return static_cast<double>(var.fltVal);
    case VT_R8: return var.dblVal;
    case VT_DATE: {
        COleDateTime t(var.date);
        return DaoMemberValue(CDaoFieldExchange::kDateTime, &t);
    }
    case VT_BSTR: return std::string(var.bstrVal ? var.bstrVal : "");
    default: AfxThrowInvalidArgException();
    }
}

// A source starting with SELECT or PARAMETERS is a full statement; anything else is treated as a
// table or join name.
bool IsStatement(const CString& sql) { return StartsWithWord(sql, "SELECT") || StartsWithWord(sql, "PARAMETERS"); }

// What the record set reads: a statement as it is, or a table or join with the bound columns.
daosql::QuerySpec MakeSpec(const CString& sql, const CString& filter, const CString& sort,
                           const CDaoRecordsetState& state)
{
    daosql::QuerySpec spec;
    spec.source = static_cast<LPCSTR>(sql);
    // Bound column names are listed only for a table or join; a statement supplies its own
    // columns. Parameter names keep the order of the AddToParameterList pass.
    if (!IsStatement(sql))
        for (const auto& f : state.fields)
            spec.columns.push_back(f.name);
    spec.filter = static_cast<LPCSTR>(filter);
    spec.sort = static_cast<LPCSTR>(sort);
    for (const auto& p : state.paramNames)
        spec.parameterNames.push_back(p.first);
    return spec;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase), m_nFields(0), m_nParams(0), m_nDefaultType(dbOpenDynaset),
      m_bCheckCacheForDirtyFields(TRUE), m_state(std::make_unique<CDaoRecordsetState>()), m_bOwnsDatabase(FALSE),
      m_nOpenType(dbOpenDynaset), m_nOptions(0)
{
}

CDaoRecordset::~CDaoRecordset()
{
    // Close can throw, so the exception is deleted here to keep it from leaving the destructor.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

CString CDaoRecordset::GetDefaultDBName() { return CString(); }

CString CDaoRecordset::GetDefaultSQL() { return CString(); }

void CDaoRecordset::DoFieldExchange(CDaoFieldExchange*) {}

void CDaoRecordset::RunFieldExchange(UINT nOperation, void* pvField)
{
    // Each pass gets a new exchange object, so the field and parameter counters restart at zero.
    CDaoFieldExchange fx(nOperation, this, pvField);
    DoFieldExchange(&fx);
}

void CDaoRecordset::ThrowIfClosed() const
{
    if (!m_state->cursor)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
}

void CDaoRecordset::BindParams()
{
    // The BindParam pass appends, so the old values must be cleared first.
    m_state->params.clear();
    RunFieldExchange(CDaoFieldExchange::BindParam);
}

void CDaoRecordset::Open(int nOpenType, LPCSTR lpszSQL, int nOptions)
{
    // Reopening first releases the previous cursor and any database this record set created.
    // Without a database, one is opened from GetDefaultDBName and owned, and Close deletes it.
    Close();
    if (m_pDatabase == NULL) {
        m_pDatabase = new CDaoDatabase;
        m_bOwnsDatabase = TRUE;
        m_pDatabase->Open(GetDefaultDBName());
    }
    if (!m_pDatabase->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    // AFX_DAO_USE_DEFAULT_TYPE is replaced by m_nDefaultType, and GetType later reports the
    // resolved value.
    m_nOpenType = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
    m_nOptions = nOptions;
    m_strSQL = lpszSQL != NULL ? CString(lpszSQL) : GetDefaultSQL();

    // Fresh state keeps the field and parameter lists of an earlier open from piling up.
    auto state = std::make_unique<CDaoRecordsetState>();
    m_state.swap(state);
    RunFieldExchange(CDaoFieldExchange::AddToParameterList);
    RunFieldExchange(CDaoFieldExchange::AddToSelectList);
    // The bound count must equal m_nFields unless both are zero; for example, m_nFields of 3 with
    // two DFX_ calls raises the DFX bind error. The parameter count is always checked.
    if ((m_nFields != 0 || !m_state->fields.empty()) && static_cast<int>(m_state->fields.size()) != m_nFields)
        AfxThrowDaoException(AFX_DAO_ERROR_DFX_BIND);
    if (static_cast<int>(m_state->paramNames.size()) != m_nParams)
        AfxThrowDaoException(AFX_DAO_ERROR_DFX_BIND);
    BindParams();

    daosql::CursorOptions options;
    switch (m_nOpenType) {
    case dbOpenTable: options.type = daosql::CursorType::Table; break;
    case dbOpenSnapshot:
    // Forward-only opens as a snapshot, and any unlisted type opens as a dynaset.
    case dbOpenForwardOnly: options.type = daosql::CursorType::Snapshot; break;
    default: options.type = daosql::CursorType::Dynaset; break;
    }
    options.readOnly = (nOptions & dbReadOnly) != 0;
    options.appendOnly = (nOptions & dbAppendOnly) != 0;

    daosql::QuerySpec spec = MakeSpec(m_strSQL, m_strFilter, m_strSort, *m_state);
    m_state->cursor = DaoCall([&] {
        return std::make_unique<daosql::Cursor>(*m_pDatabase->GetConnection(), spec, options, m_state->params);
    });
    for (auto& f : m_state->fields) {
        f.column = m_state->cursor->FindColumn(f.name);
        if (f.column < 0) {
            // The cursor is dropped before throwing, so the record set reads as closed. It was not
            // yet registered with the database, so nothing needs removing.
            m_state->cursor.reset();
            DaoThrow(daosql::Error(daosql::kErrItemNotFound,
                                   "Item not found in this collection. (No field " + f.name + " in the record set.)",
                                   "DAO.Fields"));
        }
    }
    // Registration happens only after every column has resolved; Close undoes it.
    m_pDatabase->AddRecordset(this);
    LoadCurrent();
}

void CDaoRecordset::Close()
{
    // The database is told to remove this record set only if a cursor existed, matching where Open
    // registers it.
    if (m_state->cursor) {
        m_state->cursor.reset();
        if (m_pDatabase)
            m_pDatabase->RemoveRecordset(this);
    }
    if (m_bOwnsDatabase) {
        delete m_pDatabase;
        m_pDatabase = NULL;
        m_bOwnsDatabase = FALSE;
    }
}

BOOL CDaoRecordset::IsOpen() const { return m_state->cursor != nullptr; }

void CDaoRecordset::LoadCurrent()
{
    // With no current row, as on an empty set or past either end, members get Null rather than
    // keeping stale values.
    if (m_state->cursor->HasCurrent())
        RunFieldExchange(CDaoFieldExchange::Fixup);
    else
        RunFieldExchange(CDaoFieldExchange::SetFieldNull);
}

BOOL CDaoRecordset::IsBOF() const
{
    ThrowIfClosed();
    return m_state->cursor->IsBOF();
}

BOOL CDaoRecordset::IsEOF() const
{
    ThrowIfClosed();
    return m_state->cursor->IsEOF();
}

BOOL CDaoRecordset::IsDeleted() const
{
    ThrowIfClosed();
    return m_state->cursor->IsDeleted();
}

BOOL CDaoRecordset::CanUpdate() const
{
    ThrowIfClosed();
    return m_state->cursor->CanUpdate();
}

BOOL CDaoRecordset::CanAppend() const
{
    ThrowIfClosed();
    return m_state->cursor->CanAppend();
}

BOOL CDaoRecordset::CanScroll() const
{
    ThrowIfClosed();
    // Scrolling, restarting and bookmarks are reported as available whenever the record set is
    // open; a closed one throws.
    return TRUE;
}

BOOL CDaoRecordset::CanRestart()
{
    ThrowIfClosed();
    return TRUE;
}

BOOL CDaoRecordset::CanTransact()
{
    ThrowIfClosed();
    return m_pDatabase->CanTransact();
}

BOOL CDaoRecordset::CanBookmark()
{
    ThrowIfClosed();
    return TRUE;
}

void CDaoRecordset::MoveFirst()
{
    ThrowIfClosed();
    // The cursor moves first. If it fails, the engine error becomes a CDaoException and the
    // members are left as they were.
    DaoCall([&] { m_state->cursor->MoveFirst(); });
    LoadCurrent();
}

void CDaoRecordset::MoveLast()
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->MoveLast(); });
    LoadCurrent();
}

void CDaoRecordset::MoveNext()
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->MoveNext(); });
    LoadCurrent();
}

void CDaoRecordset::MovePrev()
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->MovePrev(); });
    LoadCurrent();
}

void CDaoRecordset::Move(long lRows)
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->Move(lRows); });
    LoadCurrent();
}

long CDaoRecordset::GetAbsolutePosition()
{
    ThrowIfClosed();
    return m_state->cursor->GetAbsolutePosition();
}

void CDaoRecordset::SetAbsolutePosition(long lPosition)
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->SetAbsolutePosition(lPosition); });
    LoadCurrent();
}

long CDaoRecordset::GetRecordCount()
{
    ThrowIfClosed();
    return m_state->cursor->GetRecordCount();
}

void CDaoRecordset::Requery()
{
    ThrowIfClosed();
    // The filter may name other parameters now (m_nParams and DoFieldExchange follow it).
    m_state->paramNames.clear();
    // The parameter list is rebuilt and its count rechecked, but the bound fields are not gathered
    // again. Columns are re-resolved, and a name that is now missing is left at -1 instead of
    // throwing as Open does.
    RunFieldExchange(CDaoFieldExchange::AddToParameterList);
    if (static_cast<int>(m_state->paramNames.size()) != m_nParams)
        AfxThrowDaoException(AFX_DAO_ERROR_DFX_BIND);
    BindParams();
    daosql::QuerySpec spec = MakeSpec(m_strSQL, m_strFilter, m_strSort, *m_state);
    DaoCall([&] { m_state->cursor->Requery(spec, m_state->params); });
    for (auto& f : m_state->fields)
        f.column = m_state->cursor->FindColumn(f.name);
    LoadCurrent();
}

void CDaoRecordset::AddNew()
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->AddNew(); });
    // The order matters. The current members are snapshotted, then overwritten with pseudo-Null,
    // then those sentinels become the baseline, so Update writes only the members changed
    // afterwards.
    RunFieldExchange(CDaoFieldExchange::StoreField);
    RunFieldExchange(CDaoFieldExchange::MarkForAddNew);
    RunFieldExchange(CDaoFieldExchange::MarkForEdit);
}

void CDaoRecordset::Edit()
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->Edit(); });
    // The members are snapshotted and become the baseline, so only changes made after Edit count
    // as dirty.
    RunFieldExchange(CDaoFieldExchange::StoreField);
    RunFieldExchange(CDaoFieldExchange::MarkForEdit);
}

void CDaoRecordset::Update()
{
    ThrowIfClosed();
    if (m_state->cursor->GetEditMode() == daosql::EditMode::None)
        DaoThrow(daosql::Error(daosql::kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.",
                               "DAO.Recordset"));
    // Engine failures from writing dirty members become CDaoException. After the row is saved,
    // members are reloaded from the current row, or restored from the snapshot when there is none.
    DaoCall([&] { RunFieldExchange(CDaoFieldExchange::SetDirtyField); });
    DaoCall([&] { m_state->cursor->Update(); });
    if (m_state->cursor->HasCurrent())
        RunFieldExchange(CDaoFieldExchange::Fixup);
    else
        RunFieldExchange(CDaoFieldExchange::LoadField);
}

void CDaoRecordset::CancelUpdate()
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->CancelUpdate(); });
    if (m_state->cursor->HasCurrent())
        RunFieldExchange(CDaoFieldExchange::Fixup);
    else
        RunFieldExchange(CDaoFieldExchange::LoadField);
}

void CDaoRecordset::Delete()
{
    ThrowIfClosed();
    DaoCall([&] { m_state->cursor->Delete(); });
    // The deleted row has no values, so every bound member is set to Null.
    RunFieldExchange(CDaoFieldExchange::SetFieldNull);
}

short CDaoRecordset::GetEditMode()
{
    ThrowIfClosed();
    return static_cast<short>(m_state->cursor->GetEditMode());
}

void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue)
{
    ThrowIfClosed();
    const daosql::Cursor& c = *m_state->cursor;
    // The index is checked against the cursor's columns rather than the bound fields, so unbound
    // columns can be read too.
    if (nIndex < 0 || nIndex >= c.ColumnCount())
        DaoThrow(daosql::Error(daosql::kErrItemNotFound, "Item not found in this collection.", "DAO.Fields"));
    const daosql::Value& v = DaoCall([&]() -> const daosql::Value& { return c.Buffer(nIndex); });
    varValue = ToVariant(v, c.ColumnTypes()[static_cast<std::size_t>(nIndex)]);
}

void CDaoRecordset::GetFieldValue(LPCSTR lpszName, COleVariant& varValue)
{
    ThrowIfClosed();
    int index = m_state->cursor->FindColumn(lpszName ? lpszName : "");
    if (index < 0)
        DaoThrow(daosql::Error(daosql::kErrItemNotFound, "Item not found in this collection.", "DAO.Fields"));
    GetFieldValue(index, varValue);
}

COleVariant CDaoRecordset::GetFieldValue(LPCSTR lpszName)
{
    COleVariant v;
    GetFieldValue(lpszName, v);
    return v;
}

COleVariant CDaoRecordset::GetFieldValue(int nIndex)
{
    COleVariant v;
    GetFieldValue(nIndex, v);
    return v;
}

void CDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue)
{
    ThrowIfClosed();
    daosql::Value v = FromVariant(varValue);
    // The cursor buffer is written first. Then every bound member on that column takes the value
    // and is marked dirty, so Update's SetDirtyField pass writes the same value instead of the
    // member's old one.
    DaoCall([&] { m_state->cursor->Set(nIndex, v); });
    // A bound member follows, so that Update writes what was set.
    for (auto& f : m_state->fields)
        if (f.column == nIndex) {
            DaoSetMember(f.kind, f.pv, v);
            f.isNull = daosql::IsNull(v);
            f.dirty = true;
        }
}

void CDaoRecordset::SetFieldValue(LPCSTR lpszName, const COleVariant& varValue)
{
    ThrowIfClosed();
    int index = m_state->cursor->FindColumn(lpszName ? lpszName : "");
    if (index < 0)
        DaoThrow(daosql::Error(daosql::kErrItemNotFound, "Item not found in this collection.", "DAO.Fields"));
    SetFieldValue(index, varValue);
}

void CDaoRecordset::SetFieldValue(LPCSTR lpszName, LPCSTR lpszValue) { SetFieldValue(lpszName, COleVariant(lpszValue)); }

void CDaoRecordset::SetFieldValue(int nIndex, LPCSTR lpszValue) { SetFieldValue(nIndex, COleVariant(lpszValue)); }

void CDaoRecordset::SetFieldValueNull(LPCSTR lpszName)
{
    COleVariant null;
    null.vt = VT_NULL;
    SetFieldValue(lpszName, null);
}

void CDaoRecordset::SetFieldValueNull(int nIndex)
{
    COleVariant null;
    null.vt = VT_NULL;
    SetFieldValue(nIndex, null);
}

short CDaoRecordset::GetFieldCount()
{
    ThrowIfClosed();
    return static_cast<short>(m_state->cursor->ColumnCount());
}

void CDaoRecordset::SetFieldDirty(void* pv, BOOL bDirty)
{
    // A NULL pv applies the flag to every bound field.
    for (auto& f : m_state->fields)
        if (pv == NULL || f.pv == pv)
            f.dirty = bDirty != FALSE;
}

void CDaoRecordset::SetFieldNull(void* pv, BOOL bNull)
{
    for (auto& f : m_state->fields)
        if (pv == NULL || f.pv == pv) {
            f.isNull = bNull != FALSE;
            // TRUE stores pseudo-Null and marks the field dirty, so Update writes Null. FALSE only
            // clears the flag, leaving the member and its dirty state unchanged.
            if (bNull) {
                DaoSetPseudoNull(f.kind, f.pv);
                f.dirty = true;
            }
        }
}

BOOL CDaoRecordset::IsFieldDirty(void* pv)
{
    for (auto& f : m_state->fields)
        if ((pv == NULL || f.pv == pv) && (f.dirty || !(DaoMemberValue(f.kind, f.pv) == f.baseline)))
            return TRUE;
    return FALSE;
}

BOOL CDaoRecordset::IsFieldNull(void* pv)
{
    for (auto& f : m_state->fields)
        if ((pv == NULL || f.pv == pv) && f.isNull)
            return TRUE;
    return FALSE;
}

CString CDaoRecordset::GetSQL() const
{
    // A statement is returned unchanged; otherwise the query is rebuilt. For example, fields [A]
    // and [B], source "T" and filter "X>1" give "SELECT [A], [B] FROM T WHERE X>1", and no bound
    // fields give "SELECT *".
    if (IsStatement(m_strSQL))
        return m_strSQL;
    CString sql = "SELECT ";
    if (m_state->fields.empty()) {
        sql += "*";
    } else {
        for (std::size_t i = 0; i < m_state->fields.size(); ++i) {
            if (i)
                sql += ", ";
            sql += m_state->fields[i].name.c_str();
        }
    }
    sql += " FROM ";
    sql += m_strSQL;
    if (!m_strFilter.IsEmpty()) {
        sql += " WHERE ";
        sql += m_strFilter;
    }
    if (!m_strSort.IsEmpty()) {
        sql += " ORDER BY ";
        sql += m_strSort;
    }
    return sql;
}

CString CDaoRecordset::GetName() { return m_strSQL; }

int CDaoRecordset::GetType()
{
    ThrowIfClosed();
    // Returns the type resolved in Open, with the default already substituted.
    return m_nOpenType;
}
