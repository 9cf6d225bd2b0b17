// The shared clipboard segment: a header, a table of items, the registered names and the data.
#include "ClipboardStore.h"

#include "SyncObject.h"

#include <host/ProcessLiveness.h>

#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace clipstore {

namespace {

// The magic number, the segment's name and its size are all passed to OpenSharedSegment, so each
// process that opens ".clipboard" asks for the same layout.
constexpr std::uint32_t kMagic = 0x434C4950;  // "CLIP"
constexpr int kMaxItems = 64;
constexpr int kMaxNames = 256;
constexpr int kNameLength = 256;
// 16 << 20 bytes, which is 16 MiB, shared by all published items together; Publish packs their
// bytes back to back from offset 0.
constexpr std::size_t kDataSize = 16u << 20;

// One published item: its format, 1 in promised when only the mark is kept, and where its bytes
// lie, as an offset and size inside Segment::data.
struct ItemSlot {
    std::uint32_t format;
    std::uint32_t promised;
    std::uint32_t offset;
    std::uint32_t size;
};

// The whole shared layout. Each function here takes SharedLock on header before it touches the
// rest. A sequence of 0 means nothing has been published yet.
struct Segment {
    host::sync::SharedHeader header;
    std::uint32_t sequence;
    std::int32_t pid;          // the process that published it: its id
    std::uint64_t started;     // and its start time
    host::ProcessMark mark;    // and its mark
    std::uint64_t owner;
    std::uint32_t count;
    ItemSlot items[kMaxItems];
    std::uint32_t nameCount;
    char names[kMaxNames][kNameLength];
    char data[kDataSize];
};

Segment& Shared()
{
    // Opened on the first call only; the function-local static keeps the pointer, so every later
    // call in this process returns the same mapping.
    static Segment* segment = reinterpret_cast<Segment*>(
        host::sync::OpenSharedSegment(".clipboard", sizeof(Segment), kMagic));
    return *segment;
}

}  // namespace

std::uint32_t Publish(HWND owner, const std::vector<Item>& items)
{
    Segment& s = Shared();
    host::sync::SharedLock hold(s.header);
    std::uint32_t used = 0;
    std::uint32_t count = 0;
    for (const Item& item : items) {
        // Items past the 64th are dropped. An item too big for the room left is skipped, but later
        // smaller ones may still fit: with 10 MiB used, a 7 MiB item is skipped and a following 1
        // MiB item goes at offset 10 MiB.
        if (count == kMaxItems)
            break;
        if (item.bytes.size() > kDataSize - used)
            continue;
        ItemSlot& slot = s.items[count++];
        slot.format = item.format;
        slot.promised = item.promised ? 1 : 0;
        slot.offset = used;
        slot.size = static_cast<std::uint32_t>(item.bytes.size());
        std::memcpy(s.data + used, item.bytes.data(), item.bytes.size());
        used += slot.size;
    }
    s.count = count;
    s.pid = static_cast<std::int32_t>(getpid());
    s.started = host::CurrentProcessStartTime();
    s.mark = host::CurrentProcessMark();
    s.owner = reinterpret_cast<std::uint64_t>(owner);
    // The sequence skips 0 when it wraps, so 0 keeps meaning "never published" for ReadForeign,
    // and each publish gives a number different from the one before it.
    s.sequence += 1;
    if (s.sequence == 0)
        s.sequence = 1;
    return s.sequence;
}

bool ReadForeign(std::uint32_t seen, Snapshot& out)
{
    Segment& s = Shared();
    host::sync::SharedLock hold(s.header);
    // What a process that had this one's id before put there is another's.
    if (s.sequence == 0 || s.sequence == seen || host::IsCurrentProcess(s.pid, s.started, s.mark))
        return false;
    out.sequence = s.sequence;
    out.pid = s.pid;
    out.owner = s.owner;
    out.items.clear();
    // Checked once, before the loop, so every promised item in this read is judged by the same
    // answer.
    bool ownerAlive = host::sync::ProcessAlive(s.pid, s.started, s.mark);
    // Bounding by both count and kMaxItems, and testing size against the room left after offset
    // rather than adding the two, keeps a damaged slot from reading outside data.
    for (std::uint32_t i = 0; i < s.count && i < kMaxItems; ++i) {
        const ItemSlot& slot = s.items[i];
        if (slot.offset > kDataSize || slot.size > kDataSize - slot.offset)
            continue;  // damaged: left out
        // A promise of a process that has gone can no longer be kept.
        if (slot.promised && !ownerAlive)
            continue;
        Item item;
        item.format = slot.format;
        item.promised = slot.promised != 0;
        item.bytes.assign(s.data + slot.offset, slot.size);
        out.items.push_back(std::move(item));
    }
    return true;
}

UINT RegisterName(const std::string& name)
{
    Segment& s = Shared();
    host::sync::SharedLock hold(s.header);
    // A damaged nameCount is clamped to 256, so the loop and the store below stay inside names.
    std::uint32_t n = s.nameCount < kMaxNames ? s.nameCount : kMaxNames;
    // Names match without regard to case, so "Rich Text" and "rich text" share a number. The
    // number is 0xC000 plus the table index: the third name registered gets 0xC002.
    for (std::uint32_t i = 0; i < n; ++i)
        if (strncasecmp(s.names[i], name.c_str(), kNameLength) == 0 && name.size() < kNameLength)
            return static_cast<UINT>(0xC000 + i);
    // The name plus its terminator must fit in 256 bytes, so at most 255 characters are accepted.
    if (n == kMaxNames || name.size() >= kNameLength)
        return 0;
    // The terminator is copied too; the check above guarantees that name.size() + 1 is at most
    // 256.
    std::memcpy(s.names[n], name.c_str(), name.size() + 1);
    s.nameCount = n + 1;
    return static_cast<UINT>(0xC000 + n);
}

bool NameOf(UINT format, std::string& name)
{
    Segment& s = Shared();
    host::sync::SharedLock hold(s.header);
    // format < 0xC000 is tested first so the unsigned subtraction cannot wrap; the index must also
    // be below both nameCount and the table size.
    if (format < 0xC000 || format - 0xC000 >= s.nameCount || format - 0xC000 >= kMaxNames)
        return false;
    const char* stored = s.names[format - 0xC000];
    // strnlen stops at 256, so a slot with no terminator still gives at most 256 characters.
    name.assign(stored, strnlen(stored, kNameLength));
    return true;
}

}  // namespace clipstore
