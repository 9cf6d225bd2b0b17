// What the message centre's tests share: drive T: over a fresh folder with the download folder
// "T:\dl\" (the manifest "online.upd" and the archive beside it), manifests written by the disc
// builder's message-line writer, and the archive's bytes spelt out independently of the library.
#pragma once

#include <MessageLinesWriter.h>

#include <afxwin.h>

#include <host/Drives.h>
#include <host/UiScript.h>

#include <TempDir.h>
#include <UiTest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bulletintest {

constexpr const char* kUpdates = "T:\\dl\\online.upd";

// The archive's bytes as the format spells them: little-endian values, length-prefixed strings.
class ArchiveBytes {
public:
    ArchiveBytes& Long(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    ArchiveBytes& Word(std::uint16_t value)
    {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
        return *this;
    }
    ArchiveBytes& String(const std::string& text)
    {
        if (text.size() < 0xFF) {
            bytes.push_back(static_cast<char>(text.size()));
        } else if (text.size() < 0xFFFE) {
            bytes.push_back('\xFF');
            Word(static_cast<std::uint16_t>(text.size()));
        } else {
            bytes.push_back('\xFF');
            Word(0xFFFF);
            Long(static_cast<std::uint32_t>(text.size()));
        }
        bytes += text;
        return *this;
    }
    // One record: type, priority, status, download state, deleted, id, date, subject, text.
    ArchiveBytes& Record(int type, int priority, int status, int deleted, const std::string& id, std::uint32_t date,
                         const std::string& subject, const std::string& text, int dlState = 1)
    {
        Long(type).Long(priority).Long(status).Long(dlState).Long(deleted);
        String(id);
        Long(date);
        return String(subject).String(text);
    }
    std::string bytes;
};

class BulletinTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        std::filesystem::create_directories(dir.path() / "t" / "dl");
        host::MapDrive('T', (dir.path() / "t").string(), DRIVE_FIXED, "TESTDRIVE");
    }
    void TearDown() override
    {
        host::ResetDrives();
        ui::UiTest::TearDown();
    }

    std::filesystem::path Host(const std::string& name) const { return dir.path() / "t" / "dl" / name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Host(name)); }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(Host(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The manifest "online.upd" with a line of its own before the trailer and these messages.
    void Manifest(const std::vector<discbuilder::MessageLine>& messages) const
    {
        discbuilder::WriteManifestWithMessages(Host("online.upd"), {"LASTUPDATE:946684800"}, messages);
    }
    // The message boxes shown since the last call: their texts.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        const auto log = host::MessageBoxLog();
        for (size_t i = m_seen; i < log.size(); ++i)
            texts.push_back(log[i].text);
        m_seen = log.size();
        return texts;
    }

    TempDir dir;
    // The calling program's application object: exceptions are reported in its message boxes.
    CWinApp app{"Bulletin Test"};

private:
    size_t m_seen = 0;
};

inline discbuilder::MessageLine Text(const std::string& id, int priority, std::uint32_t date, const std::string& subject,
                                     const std::string& text)
{
    return {false, id, priority, date, subject, text};
}

}  // namespace bulletintest
