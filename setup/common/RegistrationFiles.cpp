// The registration records of one product folder.
#include "common/RegistrationFiles.h"

#include "common/VorbCommandLine.h"

#include <cstdio>
#include <vector>

namespace {

// No profile value holds this byte: a read that returns it found no value.
constexpr const char* kMissing = "\x01";

}  // namespace

// The three paths are only put together here; no file is opened or checked.
RegistrationFiles RegistrationFiles::For(const std::string& folder)
{
    RegistrationFiles files;
    files.folder = FolderWithBackslash(folder);
    files.productRecord = files.folder + "PRODREG.DAT";
    files.localRecord = files.folder + "REG.REG";
    files.globalList = WindowsFolder() + "REG.REG";
    return files;
}

// This and the two readers below give an empty string for a missing file, section or key, so a
// missing value looks like an empty one.
std::string RegistrationFiles::ProductName() const
{
    return ReadProfileText(productRecord, "PRODUCT", "PRODUCTNAME");
}

std::string RegistrationFiles::ProductNumber() const
{
    return ReadProfileText(productRecord, "PRODUCT", "PRODUCTNUM");
}

std::string RegistrationFiles::Language() const
{
    return ReadProfileText(productRecord, "PRODUCT", "LANGUAGE");
}

std::optional<std::string> ReadProfileValue(const std::string& file, const std::string& section, const std::string& key)
{
    // The buffer grows until the value fits: a value is cut only when it fills the buffer.
    for (DWORD size = 256;; size *= 2) {
        std::vector<char> buffer(size);
        DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buffer.data(), size, file.c_str());
        // GetPrivateProfileStringA returns size - 1 when it had to cut the value, so only n + 1 <
        // size shows that the whole value fit. A 300-character value gives n = 255 at 256, then n
        // = 300 at 512, and is returned. Once the buffer reaches 16 MiB, the cut value is kept.
        if (n + 1 < size || size >= (1u << 24)) {
            std::string value(buffer.data(), n < size ? n : size - 1);
            // Only the default came back, so the key is missing; std::nullopt keeps that apart
            // from a stored empty value.
            if (value == kMissing)
                return std::nullopt;
            return value;
        }
    }
}

std::string ReadProfileText(const std::string& file, const std::string& section, const std::string& key)
{
    return ReadProfileValue(file, section, key).value_or(std::string());
}

bool WriteProfileText(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value)
{
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

bool IsRegisteredStatus(const std::string& status, const std::string& regnum)
{
    return status == "5" || (status == "7" && !regnum.empty());
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WindowsFolder()
{
    // The size needed comes back when the buffer is too small.
    std::string folder(MAX_PATH, '\0');
    UINT n = GetWindowsDirectory(folder.data(), static_cast<UINT>(folder.size()));
    // A buffer that is too small makes the call return the length it needs, terminator included,
    // so the second call gets that many bytes.
    if (n >= folder.size()) {
        folder.assign(n + 1, '\0');
        n = GetWindowsDirectory(folder.data(), static_cast<UINT>(folder.size()));
    }
    // Zero means the call failed, and a count not below the buffer means the second buffer also
    // fell short; both give an empty folder.
    if (n == 0 || n >= folder.size())
        return std::string();
    folder.resize(n);
    return FolderWithBackslash(folder);
}

std::string CurrentFolder()
{
    // With no buffer the call gives the size including the terminator, and the second call gives
    // the length without it: for C:\Work, 8 and then 7. If the folder grew between the calls, the
    // result is empty.
    DWORD size = GetCurrentDirectory(0, nullptr);
    std::string folder(size, '\0');
    DWORD n = size ? GetCurrentDirectory(size, folder.data()) : 0;
    folder.resize(n < size ? n : 0);
    return folder;
}

std::string SlotNumber(int slot)
{
    char text[16];
    // The number is zero-padded to at least four digits: 7 gives "0007" and 123456 stays "123456".
    std::snprintf(text, sizeof text, "%04d", slot);
    return text;
}

std::string SlotKey(const char* key, int slot)
{
    return key + SlotNumber(slot);
}

std::optional<int> ParseSlotNumber(const std::string& text)
{
    // At most six digits keeps the value within kLastSlot, so the sum below cannot overflow; signs
    // and blanks are refused.
    if (text.empty() || text.size() > 6)  // kLastSlot's digits
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string ProductNameProblem(const std::string& name)
{
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Control bytes are checked first, so the messages below that quote the name hold none.
        if (byte < 0x20 || byte == 0x7F) {
            char text[96];
            std::snprintf(text, sizeof text, "the product name holds the control character 0x%02X, which REG.REG cannot keep.",
                          byte);
            return text;
        }
    }
    const std::string quoted = "the product name \"" + name + "\"";
    if (name.find(']') != std::string::npos)
        return quoted + " holds a \"]\", which ends a section name in REG.REG.";
    if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
        return quoted + " begins or ends with a blank, which REG.REG does not keep.";
    // A lone quote is allowed; a name is refused only when the same quote both opens and closes
    // it.
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        return quoted + " stands in quotes, which REG.REG does not keep.";
    // Only ASCII letters are upper-cased, so "ProdList" is refused just as "PRODLIST" is.
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "PRODLIST")
        return quoted + " is the name of the product list's own section in REG.REG.";
    return std::string();
}
