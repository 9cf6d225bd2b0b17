// The registration records of one product folder: the product record "PRODREG.DAT" beside the
// product, the product's local record "REG.REG" in its folder and the machine-wide product list
// "REG.REG" in the Windows folder, and the profile reads and writes the setup programs make on
// them (values of any length).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The files of one product folder and what its product record says.
struct RegistrationFiles {
    std::string folder;         // the product folder, ending in "\"
    std::string productRecord;  // <folder>PRODREG.DAT
    std::string localRecord;    // <folder>REG.REG
    std::string globalList;     // <Windows folder>\REG.REG

    // The files of `folder` (a "\" is added when it has none).
    static RegistrationFiles For(const std::string& folder);

    // PRODREG.DAT, section "PRODUCT": the product's name (the section of its records), its
    // number and its language.
    std::string ProductName() const;
    std::string ProductNumber() const;
    std::string Language() const;
};

// A profile value; std::nullopt when the file, section or key is missing.
std::optional<std::string> ReadProfileValue(const std::string& file, const std::string& section, const std::string& key);
// A profile value, empty when it is missing.
std::string ReadProfileText(const std::string& file, const std::string& section, const std::string& key);
bool WriteProfileText(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value);

// Whether a product's record says that it is registered: status "5" (the registration wizard's
// registration is done), or "7" (installed) with the registration number `regnum` that the wizard
// leaves. A product that was only installed ("7" without a number) is not registered.
bool IsRegisteredStatus(const std::string& status, const std::string& regnum);

bool FileExists(const std::string& path);

// The Windows folder, ending in "\" (empty when the platform gives none).
std::string WindowsFolder();
// The current folder as the platform reports it (no "\" added).
std::string CurrentFolder();

// The registry key of the registration count.
#define VORB_REGISTRY_KEY "SOFTWARE\\Ostrel\\Software Registration"
#define VORB_REGCOUNT "REGCOUNT"

// "NUMPROD" and the slot keys of the product list ("%04d" slot numbers).
std::string SlotKey(const char* key, int slot);
std::string SlotNumber(int slot);
// The last slot of the product list: slot numbers have at most six digits.
constexpr int kLastSlot = 999999;
// A slot or count number as the list writes it ("0007"), or std::nullopt when the text is not
// digits only (or is empty, or more than kLastSlot).
std::optional<int> ParseSlotNumber(const std::string& text);

// Why a product name cannot name the product's records, "" when it can. The name is the section of
// the product in both REG.REG files and the value of its PRODNAME key, and must read back the
// same from both: no control character (a NUL would cut it), no "]" (it ends a section name), no
// blank at either end and no quotes around it (a value loses them), and not the product list's own
// section "PRODLIST".
std::string ProductNameProblem(const std::string& name);
