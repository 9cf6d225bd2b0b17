#include "BundleWriter.h"

#include <host/Resources.h>

#include <cstdint>
#include <cstdio>

namespace rc {

namespace {

void WriteId(ByteWriter& w, const host::ResourceId& id)
{
    if (id.IsOrdinal()) {
        w.Word(0xFFFF);
        w.Word(id.ordinal);
        return;
    }
    w.Word(static_cast<std::uint16_t>(id.name.size()));
    for (char c : id.name)
        w.Byte(static_cast<std::uint8_t>(c));
    if (id.name.size() % 2)
        w.Byte(0);
}

}  // namespace

Bytes WriteBundle(const std::vector<CompiledResource>& resources)
{
    // The directory first, to learn where the data starts.
    auto directory = [&](const std::vector<std::uint32_t>& offsets) {
        ByteWriter w;
        for (char c : host::kBundleMagic)
            w.Byte(static_cast<std::uint8_t>(c));
        w.Dword(host::kBundleVersion);
        w.Dword(static_cast<std::uint32_t>(resources.size()));
        w.Dword(0);
        for (std::size_t i = 0; i < resources.size(); ++i) {
            const CompiledResource& r = resources[i];
            w.Dword(offsets.empty() ? 0 : offsets[i]);
            w.Dword(static_cast<std::uint32_t>(r.data.size()));
            w.Word(r.language);
            w.Word(0);
            WriteId(w, r.type);
            WriteId(w, r.name);
        }
        return w;
    };
    std::size_t at = directory({}).Size();
    std::vector<std::uint32_t> offsets;
    for (const CompiledResource& r : resources) {
        at = (at + host::kBundleDataAlignment - 1) / host::kBundleDataAlignment * host::kBundleDataAlignment;
        offsets.push_back(static_cast<std::uint32_t>(at));
        at += r.data.size();
    }
    ByteWriter w = directory(offsets);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        while (w.Size() < offsets[i])
            w.Byte(0);
        w.Append(resources[i].data);
    }
    return w.Take();
}

std::string EmbeddingSource(const Bytes& bundle, const std::string& scriptName, const std::string& bundlePath)
{
    // The bundle's checksum (64-bit FNV-1a) and size: the source changes whenever the bundle does,
    // so a compiler cache that keys on the source never hands back an object with an old bundle.
    std::uint64_t checksum = 0xcbf29ce484222325ull;
    for (unsigned char byte : bundle)
        checksum = (checksum ^ byte) * 0x100000001b3ull;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%zu bytes, checksum %016llx", bundle.size(),
                  static_cast<unsigned long long>(checksum));
    // The path as a string of the assembler inside a C++ string literal.
    std::string path;
    for (char c : bundlePath) {
        if (c == '"' || c == '\\')
            path += "\\\\\\";
        path += c;
    }
    std::string out;
    out += "// The compiled resources of " + scriptName + ", written by the resource compiler.\n";
    out += "#include <host/Resources.h>\n\n";
    // The assembler copies the bundle's file in: a compiler parses a large byte array far more
    // slowly. In a section of its own, so that the loader can also read the bundle from the
    // module's file without loading it (LoadLibraryEx with LOAD_LIBRARY_AS_DATAFILE). The symbol
    // is local to this object: every module has one bundle of its own.
    out += "__asm__(\".pushsection " + std::string(host::kBundleSectionName) + ",\\\"a\\\",@progbits\\n\"\n";
    out += "        \".balign 8\\n\"\n";
    out += "        \"vl_embedded_bundle:\\n\"\n";
    out += "        \".incbin \\\"" + path + "\\\"  # " + stamp + "\\n\"\n";
    out += "        \".popsection\\n\");\n\n";
    out += "extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char vl_embedded_bundle[];\n\n";
    out += "namespace {\n\n";
    out += "const host::ResourceBundleRegistration kRegistration(vl_embedded_bundle, " +
           std::to_string(bundle.size()) + ");\n\n";
    out += "}  // namespace\n";
    return out;
}

std::string DependencyFile(const std::string& output, const std::vector<std::string>& inputs)
{
    auto escape = [](const std::string& path) {
        std::string e;
        for (char c : path) {
            if (c == ' ' || c == '#')
                e += '\\';
            else if (c == '$')
                e += '$';
            e += c;
        }
        return e;
    };
    std::string out = escape(output) + ":";
    for (const std::string& input : inputs)
        out += " \\\n  " + escape(input);
    return out + "\n";
}

}  // namespace rc
