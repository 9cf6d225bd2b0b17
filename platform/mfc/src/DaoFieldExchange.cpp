// Field exchange: moving values between a record set's bound members and the engine.
#include <afx.h>
#include <mfc/DaoRecordset.h>

#include "DaoInternal.h"

#include <limits>

namespace {

using Kind = CDaoFieldExchange::ValueKind;

// Parameter name without brackets.
std::string Bare(LPCSTR name)
{
    // A null name becomes empty. Any run of leading '[' and spaces and trailing ']' and spaces is
    // stripped, so "[ RIT ]" and "[[RIT]]" both become "RIT".
    std::string s = name ? name : "";
    while (!s.empty() && (s.front() == '[' || s.front() == ' '))
        s.erase(s.begin());
    while (!s.empty() && (s.back() == ']' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Saturates rather than wraps when narrowing the engine's 64-bit integers. For T = short, 40000
// gives 32767 and -40000 gives -32768; for BYTE, -1 gives 0 and 300 gives 255.
template <class T>
T Clamp(std::int64_t v)
{
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

}  // namespace

// Reads the member that pv points at, using kind to pick its C++ type. Integer kinds widen to
// int64, float and double become double, text is copied into a std::string, and a date becomes the
// engine's date text. An unlisted kind yields the engine's Null (monostate).
daosql::Value DaoMemberValue(Kind kind, const void* pv)
{
    switch (kind) {
    case Kind::kText: return std::string(static_cast<LPCSTR>(*static_cast<const CString*>(pv)));
    case Kind::kLong: return static_cast<std::int64_t>(*static_cast<const long*>(pv));
    case Kind::kInt: return static_cast<std::int64_t>(*static_cast<const LONG*>(pv));
    case Kind::kShort: return static_cast<std::int64_t>(*static_cast<const short*>(pv));
    case Kind::kByte: return static_cast<std::int64_t>(*static_cast<const BYTE*>(pv));
    // Any nonzero BOOL maps to -1 and FALSE to 0, so TRUE and other nonzero values read the same.
    case Kind::kBool: return std::int64_t{*static_cast<const BOOL*>(pv) ? -1 : 0};
    case Kind::kSingle: return static_cast<double>(*static_cast<const float*>(pv));
    case Kind::kDouble: return *static_cast<const double*>(pv);
    case Kind::kDateTime: {
        const COleDateTime& t = *static_cast<const COleDateTime*>(pv);
        // A date whose status is null or invalid is sent as Null rather than formatted.
        if (t.GetStatus() != COleDateTime::valid)
            return std::monostate{};
        daosql::DateParts d{t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()};
        return daosql::FormatDateText(d);
    }
    }
    return std::monostate{};
}

// The reverse of DaoMemberValue: converts the engine value with the daosql helpers and writes it
// into the member. Integer kinds go through Clamp, so 70000 put into a short member stores 32767.
void DaoSetMember(Kind kind, void* pv, const daosql::Value& v)
{
    switch (kind) {
    case Kind::kText: {
        std::string s = daosql::ValueToText(v);
        *static_cast<CString*>(pv) = CString(s.data(), static_cast<int>(s.size()));
        break;
    }
    case Kind::kLong: *static_cast<long*>(pv) = Clamp<long>(daosql::ValueToInt(v)); break;
    case Kind::kInt: *static_cast<LONG*>(pv) = Clamp<LONG>(daosql::ValueToInt(v)); break;
    case Kind::kShort: *static_cast<short*>(pv) = Clamp<short>(daosql::ValueToInt(v)); break;
    case Kind::kByte: *static_cast<BYTE*>(pv) = Clamp<BYTE>(daosql::ValueToInt(v)); break;
    // The comparison yields 0 or 1, so -1 from the engine is stored as 1.
    case Kind::kBool: *static_cast<BOOL*>(pv) = daosql::ValueToInt(v) != 0; break;
    case Kind::kSingle: *static_cast<float*>(pv) = static_cast<float>(daosql::ValueToDouble(v)); break;
    case Kind::kDouble: *static_cast<double*>(pv) = daosql::ValueToDouble(v); break;
    case Kind::kDateTime: {
        COleDateTime& t = *static_cast<COleDateTime*>(pv);
        // Null zeroes the date and marks it null. Text is parsed, and text that does not parse
        // leaves the status invalid. Any other value is taken as the automation date number.
        if (daosql::IsNull(v)) {
            t.m_dt = 0;
            t.SetStatus(COleDateTime::null);
        } else if (auto* s = std::get_if<std::string>(&v)) {
            if (auto d = daosql::ParseDateText(*s))
                t.SetDateTime(d->year, d->month, d->day, d->hour, d->minute, d->second);
            else
                t.SetStatus(COleDateTime::invalid);
        } else {
            t = daosql::ValueToDouble(v);  // a number is the automation date itself
        }
        break;
    }
    }
}

namespace {

// The class library's pseudo-Null numbers: what AddNew and SetFieldNull put into a number member,
// so that a number set afterwards, 0 included, counts as a value (and one left alone as Null).
const short kShortPseudoNull = 0x7EE4;
const long kLongPseudoNull = 0x4a4d4120L;
const BYTE kBytePseudoNull = 255;
const float kSinglePseudoNull = -9.123e19f;
const double kDoublePseudoNull = -9.123e19;

}  // namespace

// Numeric kinds get their sentinels. Text, Bool and date members take the default branch, which
// passes the engine's Null to DaoSetMember; for a date this sets the null status.
void DaoSetPseudoNull(Kind kind, void* pv)
{
    switch (kind) {
    case Kind::kLong: *static_cast<long*>(pv) = kLongPseudoNull; break;
    // LONG members share the long sentinel.
    case Kind::kInt: *static_cast<LONG*>(pv) = kLongPseudoNull; break;
    case Kind::kShort: *static_cast<short*>(pv) = kShortPseudoNull; break;
    case Kind::kByte: *static_cast<BYTE*>(pv) = kBytePseudoNull; break;
    case Kind::kSingle: *static_cast<float*>(pv) = kSinglePseudoNull; break;
    case Kind::kDouble: *static_cast<double*>(pv) = kDoublePseudoNull; break;
    default: DaoSetMember(kind, pv, std::monostate{}); break;
    }
}

// Whether a member still holds the Null that AddNew or SetFieldNull put there.
bool DaoIsPseudoNull(Kind kind, const void* pv)
{
    // Text counts as Null when it is empty and Bool when it is FALSE, so an empty string or FALSE
    // set on purpose also reads as Null. A number equal to its sentinel reads as Null too, and a
    // date counts when its status is null or invalid.
    switch (kind) {
    case Kind::kText: return static_cast<const CString*>(pv)->IsEmpty();
    case Kind::kLong: return *static_cast<const long*>(pv) == kLongPseudoNull;
    case Kind::kInt: return *static_cast<const LONG*>(pv) == kLongPseudoNull;
    case Kind::kShort: return *static_cast<const short*>(pv) == kShortPseudoNull;
    case Kind::kByte: return *static_cast<const BYTE*>(pv) == kBytePseudoNull;
    case Kind::kSingle: return *static_cast<const float*>(pv) == kSinglePseudoNull;
    case Kind::kDouble: return *static_cast<const double*>(pv) == kDoublePseudoNull;
    case Kind::kBool: return !*static_cast<const BOOL*>(pv);
    case Kind::kDateTime: return daosql::IsNull(DaoMemberValue(kind, pv));
    }
    return false;
}

// m_nFieldType starts as none. Until DoFieldExchange calls SetFieldType, every Exchange call
// returns without doing anything.
CDaoFieldExchange::CDaoFieldExchange(UINT nOperation, CDaoRecordset* prs, void* pvField)
    : m_nOperation(nOperation), m_prs(prs), m_nFieldType(none), m_pvField(pvField)
{
}

void CDaoFieldExchange::SetFieldType(UINT nFieldType) { m_nFieldType = nFieldType; }

BOOL CDaoFieldExchange::IsValidOperation()
{
    switch (m_nOperation) {
    case AddToParameterList:
    // Parameter passes accept only param fields; every other pass accepts only output columns.
    case BindParam: return m_nFieldType == param;
    default: return m_nFieldType == outputColumn;
    }
}

// Fields are matched to state by call order, not by name. Each pass must declare the output
// columns in the same order the AddToSelectList pass recorded them.
void CDaoFieldExchange::Exchange(LPCSTR lpszName, ValueKind kind, void* pv, int)
{
    CDaoRecordsetState* st = m_prs->GetState();
    if (m_nFieldType == param) {
        // m_nParam counts every parameter in every pass, but only the two parameter passes record
        // anything.
        ++m_nParam;
        if (m_nOperation == AddToParameterList)
            st->paramNames.emplace_back(Bare(lpszName), kind);
        else if (m_nOperation == BindParam)
            st->params.push_back({Bare(lpszName), DaoMemberValue(kind, pv)});
        return;
    }
    if (m_nFieldType != outputColumn || m_nOperation == AddToParameterList || m_nOperation == BindParam)
        return;
    // The running index is taken before the pass is checked, so select-list and later passes
    // number the columns alike.
    std::size_t index = static_cast<std::size_t>(m_nField++);
    if (m_nOperation == AddToSelectList) {
        CDaoRecordsetState::Field f;
        f.name = lpszName ? lpszName : "";
        f.kind = kind;
        f.pv = pv;
        st->fields.push_back(f);
        return;
    }
    // A pass that declares more output columns than the select list recorded raises the DFX bind
    // error.
    if (index >= st->fields.size())
        AfxThrowDaoException(AFX_DAO_ERROR_DFX_BIND);
    CDaoRecordsetState::Field& f = st->fields[index];
    f.pv = pv;  // the member as this pass names it
    // When one member is targeted through pvField, the others only get their pv refreshed.
    if (m_pvField != NULL && m_pvField != pv)
        return;
    switch (m_nOperation) {
    case Fixup: {
        // Fixup reads the current row at the column resolved in Open or Requery, then records its
        // nullness and clears the dirty flag.
        const daosql::Value& v = st->cursor->Get(f.column);
        DaoSetMember(kind, pv, v);
        f.isNull = daosql::IsNull(v);
        f.dirty = false;
        break;
    }
    // StoreField keeps a snapshot of the members that LoadField restores. The record set does this
    // when Update or CancelUpdate leaves no current row.
    case StoreField: f.saved = DaoMemberValue(kind, pv); break;
    case LoadField: DaoSetMember(kind, pv, f.saved); break;
    case SetFieldNull:
        DaoSetMember(kind, pv, std::monostate{});
        f.isNull = true;
        break;
    case MarkForAddNew:
        // The sentinel lets SetDirtyField tell a member left alone after AddNew from one the
        // caller set, even when it is set to 0.
        DaoSetPseudoNull(kind, pv);
        f.isNull = true;
        break;
    case MarkForEdit: f.baseline = DaoMemberValue(kind, pv); break;
    case SetDirtyField: {
        daosql::Value now = DaoMemberValue(kind, pv);
        // A member is written only when it was flagged dirty, or when cache checking is on and its
        // value differs from the MarkForEdit baseline. For example, SetFieldNull(&m_lId, TRUE)
        // marks it dirty with the sentinel, so Null is written; setting m_lId = 5 afterwards
        // writes 5.
        bool changed = f.dirty || (m_prs->m_bCheckCacheForDirtyFields && !(now == f.baseline));
        if (!changed)
            break;
        // A member set to Null and left at its Null value writes Null.
        const bool writeNull = f.isNull && DaoIsPseudoNull(kind, pv);
        st->cursor->Set(f.column, writeNull ? daosql::Value{} : now);
        break;
    }
    default: break;
    }
}

// Each DFX_ helper forwards the member's address with its kind to Exchange, which ignores
// nPreAllocSize and the DWORD. The LONG overload is tagged kInt.
void AFXAPI DFX_Text(CDaoFieldExchange* pFX, LPCSTR lpszName, CString& value, int nPreAllocSize, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kText, &value, nPreAllocSize);
}

void AFXAPI DFX_Long(CDaoFieldExchange* pFX, LPCSTR lpszName, long& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kLong, &value);
}

void AFXAPI DFX_Long(CDaoFieldExchange* pFX, LPCSTR lpszName, LONG& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kInt, &value);
}

void AFXAPI DFX_Short(CDaoFieldExchange* pFX, LPCSTR lpszName, short& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kShort, &value);
}

void AFXAPI DFX_Byte(CDaoFieldExchange* pFX, LPCSTR lpszName, BYTE& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kByte, &value);
}

void AFXAPI DFX_Bool(CDaoFieldExchange* pFX, LPCSTR lpszName, BOOL& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kBool, &value);
}

void AFXAPI DFX_Single(CDaoFieldExchange* pFX, LPCSTR lpszName, float& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kSingle, &value);
}

void AFXAPI DFX_Double(CDaoFieldExchange* pFX, LPCSTR lpszName, double& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kDouble, &value);
}

void AFXAPI DFX_DateTime(CDaoFieldExchange* pFX, LPCSTR lpszName, COleDateTime& value, DWORD)
{
    pFX->Exchange(lpszName, CDaoFieldExchange::kDateTime, &value);
}
