#pragma once

// Sets of named constants that register themselves, at static initialisation, in one ordered
// table per record type, and are looked up by their key.
//
// A record type derives from RegisteredConstant<Record> (or names its key member explicitly) and
// calls registerConstant() at the end of its constructor:
//
//     struct RadioType : kem::RegisteredConstant<RadioType> {
//         int id; std::wstring name;
//         RadioType(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }
//     };
//
// The table orders entries by their key compared as an unsigned number, keeps the first entry of a
// key (a later entry with the same key is not added) and lives for the whole run: it is built before
// the first entry of its type, so it is destroyed after them.

#include <iterator>
#include <map>
#include <type_traits>

namespace kem {

template <typename Record, auto KeyMember = &Record::id>
class ConstantTable {
public:
    using Key = std::remove_cvref_t<decltype(std::declval<const Record&>().*KeyMember)>;
    static_assert(std::is_integral_v<Key>, "constant keys are integers");
    using UnsignedKey = std::make_unsigned_t<Key>;
    using Map = std::map<UnsignedKey, const Record*>;

    static ConstantTable& instance()
    {
        static ConstantTable table;
        return table;
    }

    // Adds an entry; false when its key is already taken (the first entry stays).
    [[nodiscard]] bool add(const Record& record)
    {
        return _entries.emplace(static_cast<UnsignedKey>(record.*KeyMember), &record).second;
    }

    const Record* find(Key key) const
    {
        const auto it = _entries.find(static_cast<UnsignedKey>(key));
        return it == _entries.end() ? nullptr : it->second;
    }

    // The first entry for which pred holds, scanning in key order.
    template <typename Pred>
    const Record* findIf(Pred pred) const
    {
        for (const auto& [key, record] : _entries)
            if (pred(*record))
                return record;
        return nullptr;
    }

    std::size_t size() const { return _entries.size(); }

    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = const Record*;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record* const*;
        using reference = const Record*;

        const_iterator() = default;
        explicit const_iterator(typename Map::const_iterator it) : _it(it) {}
        reference operator*() const { return _it->second; }
        const_iterator& operator++()
        {
            ++_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto copy = *this;
            ++_it;
            return copy;
        }
        const_iterator& operator--()
        {
            --_it;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return _it == other._it; }

    private:
        typename Map::const_iterator _it;
    };

    // Entries in key order (unsigned comparison).
    const_iterator begin() const { return const_iterator(_entries.begin()); }
    const_iterator end() const { return const_iterator(_entries.end()); }

private:
    ConstantTable() = default;
    ConstantTable(const ConstantTable&) = delete;
    ConstantTable& operator=(const ConstantTable&) = delete;

    Map _entries;
};

// The key member of a record: its `kConstantKey` when it declares one (a pointer to its key member),
// else its member `id`.
template <typename Record>
constexpr auto constantKeyOf()
{
    if constexpr (requires { Record::kConstantKey; })
        return Record::kConstantKey;
    else
        return &Record::id;
}

// Base of a constant record keyed by its member `id`, or by the member its `kConstantKey` names:
//
//     struct Model : kem::RegisteredConstant<Model> {
//         std::uint16_t code; std::wstring name;
//         static constexpr auto kConstantKey = &Model::code;
//         ...
//     };
//
// The members name the table only in their bodies, where the record is complete.
template <typename Record>
struct RegisteredConstant {
    static const auto& table() { return ConstantTable<Record, constantKeyOf<Record>()>::instance(); }

    template <typename Key>
    static const Record* find(Key key)
    {
        return table().find(key);
    }

protected:
    // Call at the end of the derived constructor.
    void registerConstant() const
    {
        // A key taken twice keeps its first entry, as the table's lookups promise.
        (void)ConstantTable<Record, constantKeyOf<Record>()>::instance().add(static_cast<const Record&>(*this));
    }
};

} // namespace kem
