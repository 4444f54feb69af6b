#include "app/DxfImport.h"

#include <algorithm>
#include <limits>

#include "app/CZorvaDoc.h"

std::string DxfNameKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return key;
}

DxfImport::~DxfImport()
{
    for (auto& [name, block] : m_blocks) {
        for (DxfBlockMember& member : block->members)
            delete member.unit;
    }
}

bool DxfImport::Read(std::string_view bytes)
{
    m_reader = DxfReader(bytes);
    Advance();
    while (m_more && !m_finished) {
        if (m_pair.code == 0)
            OnKeyword();
        else
            Advance();
    }
    if (!m_sawSection || m_reader.Damaged() || m_insertRefusal || m_tooLarge)
        return false;
    ExpandHeldInserts();
    return !m_tooLarge;
}

std::uint64_t DxfSaturatedSum(std::uint64_t a, std::uint64_t count, std::uint64_t each)
{
    std::uint64_t product = 0, sum = 0;
    if (__builtin_mul_overflow(count, each, &product) || __builtin_add_overflow(a, product, &sum))
        return std::numeric_limits<std::uint64_t>::max();
    return sum;
}

// Memory grows with the units, by the entity while the file is read: a file
// of millions of tiny lines is refused before it takes what the machine has,
// which ended in the kernel's out-of-memory kill.
void DxfImport::CountBytes(std::uint64_t bytes)
{
    m_bytes = DxfSaturatedSum(m_bytes, 1, bytes);
    if (m_bytes > m_memoryLimit) {
        m_tooLarge = true;
        m_finished = true;
    }
}

void DxfImport::Advance()
{
    m_more = m_reader.Next(m_pair);
}

// Keywords count only as the value of a code 0: a layer or a hatch pattern
// named "LINE" or "TEXT" is no entity.
void DxfImport::OnKeyword()
{
    const std::string_view kind = m_pair.value;
    if (kind == "SECTION") {
        OnSection();
    } else if (kind == "ENDSEC") {
        // Sections after the entities are never read.
        m_finished = m_section == Section::entities;
        m_section = Section::none;
        // The section's end closes an open block too: a blocks section without
        // its last ENDBLK does not take the drawing's entities into that
        // block.
        m_block = nullptr;
        m_inBlock = false;
        Advance();
    } else if (kind == "EOF") {
        m_finished = true;
    } else if (m_section == Section::tables && kind == "LAYER") {
        ReadLayer();
    } else if (m_section == Section::blocks && kind == "BLOCK") {
        ReadBlockHeader();
    } else if (m_section == Section::blocks && kind == "ENDBLK") {
        m_block = nullptr;
        m_inBlock = false;
        CollectPairs();
    } else if (m_section == Section::entities || (m_section == Section::blocks && m_block != nullptr)) {
        ReadEntity(kind);
    } else {
        CollectPairs();
    }
}

void DxfImport::OnSection()
{
    m_sawSection = true;
    CollectPairs();
    const std::string_view name = Text(2);
    if (name == "TABLES")
        m_section = Section::tables;
    else if (name == "BLOCKS")
        m_section = Section::blocks;
    else if (name == "ENTITIES")
        m_section = Section::entities;
    else
        m_section = Section::other;
}

void DxfImport::CollectPairs()
{
    m_pairs.clear();
    for (Advance(); m_more && m_pair.code != 0; Advance())
        m_pairs.push_back(m_pair);
}

const DxfPair* DxfImport::Find(int code) const
{
    for (auto it = m_pairs.rbegin(); it != m_pairs.rend(); ++it) {
        if (it->code == code)
            return &*it;
    }
    return nullptr;
}

double DxfImport::Number(int code, double fallback) const
{
    const DxfPair* pair = Find(code);
    return pair != nullptr ? DxfDouble(pair->value) : fallback;
}

int DxfImport::Integer(int code, int fallback) const
{
    const DxfPair* pair = Find(code);
    return pair != nullptr ? DxfInt(pair->value) : fallback;
}

std::string_view DxfImport::Text(int code) const
{
    const DxfPair* pair = Find(code);
    return pair != nullptr ? pair->value : std::string_view();
}
