// Feeds arbitrary registration records to the bookkeeping tool (vorbadmin) under AddressSanitizer
// and UBSan. The input is cut at the bytes 0x1E into the machine-wide product list (REG.REG in the
// Windows folder), the product's local record (REG.REG in its folder) and its product record
// (PRODREG.DAT); a missing part is a missing file. The tool records the install twice.
// Besides crashes, leaks and hangs, the run stops on a broken promise:
// - an install that succeeds leaves the product's name in the list at the slot its local record
//   names, a slot the list's readers take, and the product's status "7" in both files;
// - a second install succeeds too and finds the same slot: the list's count stays as it was;
// - an install that is refused for the name or a full list writes nothing.
#include "FuzzSupport.h"

#include "vorbadmin/Bookkeeper.h"

#include <host/Drives.h>
#include <host/Paths.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string g_input;

void Check(bool ok, const char* what)
{
    if (!ok)
        fuzz::Fail(what, g_input);
}

const std::filesystem::path& Root() { return fuzz::ScratchFolder(); }  // T:, and C: below it

void WriteOrRemove(const std::filesystem::path& file, const std::string* bytes)
{
    if (bytes == nullptr) {
        std::filesystem::remove(file);
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "(missing)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void FuzzSetUp()
{
    std::filesystem::create_directories(Root() / "c" / "VL");
    std::filesystem::create_directories(Root() / "c" / "system");
    host::MapDrive('C', (Root() / "c").string(), DRIVE_FIXED, "SETUP");
    host::SetSystemRoot((Root() / "c" / "system").string());
}

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    const std::string product = "[PRODUCT]\r\nPRODUCTNAME=Veltra Jubilee 2000\r\nPRODUCTNUM=VJ2000-INTL\r\nLANGUAGE=ENG\r\n";
    const std::string list = "[PRODLIST]\r\nNUMPROD=0002\r\nPRODNAME0001=Veltra Atlas\r\nPRODNAME0002=Veltra Jubilee 2000\r\n"
                             "[Veltra Jubilee 2000]\r\nSTATUS=5\r\n";
    const std::string local = "[Veltra Jubilee 2000]\r\nSTATUS=5\r\nPRODLIST=0002\r\n";
    seeds.Add("fresh", std::string("\x1e\x1e") + product);
    seeds.Add("listed", list + "\x1e" + local + "\x1e" + product);
    seeds.Add("bracket", std::string("\x1e\x1e") + "[PRODUCT]\r\nPRODUCTNAME=Veltra ]\r\n");
    seeds.Add("full", "[PRODLIST]\r\nNUMPROD=999999\r\n\x1e\x1e" + product);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_input.assign(reinterpret_cast<const char*>(pData), nSize);
    std::string parts[3];
    int nParts = 0;
    for (std::size_t at = 0; nParts < 3;) {
        const std::size_t end = g_input.find('\x1e', at);
        parts[nParts++] = g_input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    const RegistrationFiles files = RegistrationFiles::For("C:\\VL\\");
    const std::filesystem::path globalList = host::ToHostPath(files.globalList).value_or("");
    const std::filesystem::path localRecord = host::ToHostPath(files.localRecord).value_or("");
    const std::filesystem::path productRecord = host::ToHostPath(files.productRecord).value_or("");
    Check(!globalList.empty() && !localRecord.empty() && !productRecord.empty(), "no host paths for the records");
    std::filesystem::create_directories(globalList.parent_path());
    WriteOrRemove(globalList, nParts > 0 && !parts[0].empty() ? &parts[0] : nullptr);
    WriteOrRemove(localRecord, nParts > 1 && !parts[1].empty() ? &parts[1] : nullptr);
    WriteOrRemove(productRecord, nParts > 2 ? &parts[2] : nullptr);

    const std::string product = files.ProductName();
    const std::string listBefore = Bytes(globalList), localBefore = Bytes(localRecord);
    CRegistrationBookkeeper first("C:\\VL\\");
    const int nFirst = first.Install();
    Check(nFirst == 0 || nFirst == 1, "an exit code other than 0 and 1");
    if (nFirst != 0) {
        // Refused (no product, a name the records cannot hold, a full list): nothing written.
        if (first.Problem().find("could not write") == std::string::npos)
            Check(Bytes(globalList) == listBefore && Bytes(localRecord) == localBefore, "a refused install wrote");
        return 0;
    }
    Check(ProductNameProblem(product).empty(), "a product name the records cannot hold was recorded");
    const auto slot = ParseSlotNumber(ReadProfileText(files.localRecord, product, "PRODLIST"));
    Check(slot.has_value() && *slot >= 1 && *slot <= kLastSlot, "a slot the readers do not take");
    Check(ReadProfileText(files.globalList, "PRODLIST", SlotKey("PRODNAME", *slot)) == product,
          "the product's name is not in its slot");
    Check(ReadProfileText(files.globalList, product, "STATUS") == "7" &&
              ReadProfileText(files.localRecord, product, "STATUS") == "7",
          "the status is not 7 in both files");

    const std::string count = ReadProfileText(files.globalList, "PRODLIST", "NUMPROD");
    CRegistrationBookkeeper second("C:\\VL\\");
    Check(second.Install() == 0, "a second install failed");
    Check(ReadProfileText(files.globalList, "PRODLIST", "NUMPROD") == count, "a second install took another slot");
    Check(ParseSlotNumber(ReadProfileText(files.localRecord, product, "PRODLIST")) == slot,
          "a second install moved the product");
    return 0;
}
