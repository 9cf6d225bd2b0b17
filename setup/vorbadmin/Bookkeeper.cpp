// The registration bookkeeping tool.
#include "vorbadmin/Bookkeeper.h"

#include <cstdio>
#include <cstdlib>

namespace {

// FindSlot's scan by name stops at this slot or at the first slot without a PRODNAME, whichever
// comes first.
constexpr int kSearchedSlots = 99;

// The first word of a command line, without its double quotes.
std::string FirstArgument(LPCSTR commandLine)
{
    // Leading blanks and tabs are skipped, and each double quote switches quoting on or off and is
    // dropped, so blanks inside quotes stay in the word: `"9 x" y` gives `9 x`. A null line gives
    // "".
    std::string word;
    if (!commandLine)
        return word;
    const char* p = commandLine;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (*p == ' ' || *p == '\t'))
            break;
        word += *p;
    }
    return word;
}

// The local date as year, month and day padded to 4, 2 and 2 digits, the eight-digit form the
// status dialog's InstallDateText turns back into a date.
std::string Today()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    return date;
}

// The leading digits of a count ("0012" is 12); 0 without any; a count past the last slot is
// taken as the last slot.
int LeadingNumber(const std::string& text)
{
    // Digits are read until the first non-digit, so "0012ab" is 12. Stopping at kLastSlot as soon
    // as the value passes it also keeps a long run of digits from overflowing int.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > kLastSlot)
            return kLastSlot;
    }
    return value;
}

}  // namespace

// Every later read and write goes through the paths RegistrationFiles::For derives from `folder`.
CRegistrationBookkeeper::CRegistrationBookkeeper(const std::string& folder) : m_files(RegistrationFiles::For(folder))
{
}

// The product's slot in the global list, or 0 when it is not listed. The slot the local record
// names counts only while the list still holds the product there: a list that was deleted and
// made again by other products may have given that slot to another one.
int CRegistrationBookkeeper::FindSlot(const std::string& product) const
{
    // The local record's PRODLIST key is asked first; PRODUCTLISTNUM is read only when it is
    // absent.
    auto recorded = ReadProfileValue(m_files.localRecord, product, "PRODLIST");
    if (!recorded)
        recorded = ReadProfileValue(m_files.localRecord, product, "PRODUCTLISTNUM");
    if (recorded) {
        auto slot = ParseSlotNumber(*recorded);
        if (slot && *slot > 0 && ReadProfileText(m_files.globalList, "PRODLIST", SlotKey("PRODNAME", *slot)) == product)
            return *slot;
    }
    // The scan stops at the first empty PRODNAME, so a product listed after a gap is not found
    // this way.
    for (int slot = 1; slot <= kSearchedSlots; ++slot) {
        std::string name = ReadProfileText(m_files.globalList, "PRODLIST", SlotKey("PRODNAME", slot));
        if (name.empty())
            break;
        if (name == product)
            return slot;
    }
    return 0;
}

int CRegistrationBookkeeper::Install()
{
    const std::string product = m_files.ProductName();
    if (product.empty()) {
        m_problem = "there is no product to record: " + m_files.productRecord +
                    " has no PRODUCTNAME in its section PRODUCT.";
        return 1;
    }
    if (const std::string why = ProductNameProblem(product); !why.empty()) {
        m_problem = "cannot record the product of " + m_files.productRecord + ": " + why;
        return 1;
    }
    const std::string number = m_files.ProductNumber();
    // The first eight characters of the product number; a shorter number is taken whole.
    const std::string identifier = number.substr(0, 8);

    // Once one write fails, every later write is skipped, so m_problem names the first file that
    // failed and Install returns 1.
    bool written = true;
    auto write = [&](const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) {
        if (written && !WriteProfileText(file, section, key, value)) {
            written = false;
            m_problem = "could not write " + file + ".";
        }
    };

    const std::string& list = m_files.globalList;
    // A list without NUMPROD is given "0000" before any slot is chosen.
    std::string count = ReadProfileText(list, "PRODLIST", "NUMPROD");
    if (count.empty()) {
        count = "0000";
        write(list, "PRODLIST", "NUMPROD", count);
    }
    // A product that is listed already keeps its slot, and NUMPROD is left as it is, so an install
    // run twice does not list it twice.
    int slot = FindSlot(product);
    if (slot == 0) {
        // After the last counted slot, and past any slot that a count out of step left filled.
        slot = LeadingNumber(count) + 1;
        while (slot <= kLastSlot && !ReadProfileText(list, "PRODLIST", SlotKey("PRODNAME", slot)).empty())
            ++slot;
        if (slot > kLastSlot) {
            m_problem = "the product list " + list + " is full: it has no slot after " + SlotNumber(kLastSlot) +
                        " for the product \"" + product + "\".";
            return 1;
        }
        // NUMPROD is set to the slot just taken rather than raised by one, so it names the highest
        // slot in use.
        write(list, "PRODLIST", "NUMPROD", SlotNumber(slot));
    }
    // Written under PRODLIST, the key FindSlot reads first on the next install.
    write(m_files.localRecord, product, "PRODLIST", SlotNumber(slot));
    write(list, "PRODLIST", SlotKey("PROD", slot), number);
    write(list, "PRODLIST", SlotKey("OSTRELID", slot), identifier);
    write(list, "PRODLIST", SlotKey("PRODNAME", slot), product);
    write(list, "PRODLIST", SlotKey("DEFDIR", slot), m_files.folder);

    const std::string date = Today();
    // STATUS and INSTALLDATE go into the product's own section, named by the product, in both
    // files.
    for (const std::string& file : {list, m_files.localRecord}) {
        write(file, product, "STATUS", "7");
        write(file, product, "INSTALLDATE", date);
    }
    return written ? 0 : 1;
}

int CRegistrationBookkeeper::Uninstall()
{
    if (!FileExists(m_files.localRecord)) {
        m_problem = "there is no registration record " + m_files.localRecord + " to record the uninstall in.";
        return 1;
    }
    HKEY key = nullptr;
    // The count is changed only when the value is a REG_DWORD of exactly four bytes; any other
    // value leaves the registry and the list as they are.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, VORB_REGISTRY_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        DWORD count = 0, type = 0, size = sizeof count;
        if (RegQueryValueExA(key, VORB_REGCOUNT, nullptr, &type, reinterpret_cast<LPBYTE>(&count), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof count) {
            // Example: a count of 1 becomes 0 and the global list is deleted; a count already at 0
            // stays 0 and the list is deleted again.
            if (count > 0)
                --count;
            RegSetValueExA(key, VORB_REGCOUNT, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
            RegCloseKey(key);
            if (count == 0)
                DeleteFile(m_files.globalList.c_str());
        } else {
            RegCloseKey(key);
        }
    }
    // The uninstall is recorded even when there is no count to take it off.
    const std::string product = m_files.ProductName();
    if (product.empty())
        m_problem = "there is no product named in " + m_files.productRecord + ": the uninstall is not recorded.";
    else if (const std::string why = ProductNameProblem(product); !why.empty())
        m_problem = "cannot record the uninstall of the product of " + m_files.productRecord + ": " + why;
    else if (!WriteProfileText(m_files.localRecord, product, "STATUS", "9"))
        m_problem = "could not write " + m_files.localRecord + ".";
    // The exit code is 1 whether or not the uninstall was written; only Problem() tells a failure.
    return 1;
}

int RunRegistrationBookkeeper(LPCSTR commandLine)
{
    // With no argument the install is recorded; any argument whose first character is '9' (say "9"
    // or "90") records the uninstall; anything else is refused with 1.
    const std::string argument = FirstArgument(commandLine);
    CRegistrationBookkeeper bookkeeper(CurrentFolder());
    int code = 1;
    if (argument.empty())
        code = bookkeeper.Install();
    else if (argument[0] == '9')
        code = bookkeeper.Uninstall();
    else
        std::fprintf(stderr, "vorbadmin: unknown argument \"%s\": give none to record an install, or 9 to record "
                             "an uninstall.\n", argument.c_str());
    // Printed after either step, so a problem from Install or Uninstall reaches the console as
    // well.
    if (!bookkeeper.Problem().empty())
        std::fprintf(stderr, "vorbadmin: %s\n", bookkeeper.Problem().c_str());
    return code;
}
