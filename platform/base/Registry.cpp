/*
 * Keeps the process-wide table of published classes and the table of numeric identifiers, and
 * turns TValue items read from form descriptions into property values. TClassRegistry owns each
 * TClassInfo, and lookups walk the Parent chain, limited by KeptInherited. The conversion helpers
 * fail through BadValue, which is declared noreturn, so functions such as TValueTraits<bool>::From
 * end without a return after calling it. Names are compared with ASCII letters folded to lower
 * case.
 */
#include "platform/base/Registry.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FormReader.h"

#include <algorithm>
#include <climits>

namespace {

// Identifiers of descriptions ignore the case of ASCII letters.
bool SameIdent(const AnsiString& A, const AnsiString& B) {
    // Only 'A' to 'Z' are folded (+32 gives 'a' to 'z'); every other byte, including UTF-8 bytes,
    // must match exactly.
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        char a = A[i] >= 'A' && A[i] <= 'Z' ? static_cast<char>(A[i] + 32) : A[i];
        char b = B[i] >= 'A' && B[i] <= 'Z' ? static_cast<char>(B[i] + 32) : B[i];
        if (a != b)
            return false;
    }
    return true;
}

bool Contains(const std::vector<AnsiString>& Names, const AnsiString& Name) {
    return std::any_of(Names.begin(), Names.end(),
                       [&](const AnsiString& n) { return SameIdent(n, Name); });
}

// A function-local static is built on first use, so other units can register identifiers during
// their own static initialisation.
std::vector<std::pair<AnsiString, long long>>& Idents() {
    static std::vector<std::pair<AnsiString, long long>> idents;
    return idents;
}

// The value as it would be written, for error messages.
AnsiString ValueText(const TValue& V) {
    switch (V.Kind) {
    case TValue::vaInt:
        return std::to_string(V.Int);
    case TValue::vaIdent:
    case TValue::vaString:
        return V.Text;
    case TValue::vaSet: {
        AnsiString s = "[";
        // Items {"fsBold", "fsItalic"} give "[fsBold, fsItalic]".
        for (std::size_t i = 0; i < V.Items.size(); ++i)
            s += (i > 0 ? ", " : "") + V.Items[i];
        return s + "]";
    }
    }
    return {};
}

} // namespace

std::optional<int> TEnumInfo::Find(const AnsiString& Name) const {
    for (const auto& [name, value] : Elements)
        if (SameIdent(name, Name))
            return value;
    return std::nullopt;
}

AnsiString TEnumInfo::NameOf(int Value) const {
    for (const auto& [name, value] : Elements)
        if (value == Value)
            return name;
    return {};
}

// An identifier that is already known keeps its first value, and a later duplicate is skipped,
// even one in the same List.
void RegisterIdents(const std::vector<std::pair<AnsiString, long long>>& List) {
    auto& idents = Idents();
    for (const auto& entry : List)
        if (!FindIdent(entry.first))
            idents.push_back(entry);
}

std::optional<long long> FindIdent(const AnsiString& Name) {
    for (const auto& [name, value] : Idents())
        if (SameIdent(name, Name))
            return value;
    return std::nullopt;
}

// Several names may share one number; Prefix picks the family, an empty Prefix matches any name,
// and the first registered match wins.
AnsiString IdentOf(long long Value, const AnsiString& Prefix) {
    for (const auto& [name, value] : Idents())
        if (value == Value && name.compare(0, Prefix.size(), Prefix) == 0)
            return name;
    return {};
}

bool TPropInfo::IsStored(TObject* Instance) const {
    // Without Read there is nothing to compare or write, so object and event properties are never
    // counted as stored.
    if (!Read)
        return false;
    return !Default || Read(Instance) != *Default;
}

const TPropInfo* TClassInfo::FindProperty(const AnsiString& Name) const {
    // After a class's own properties are searched, a KeptInherited list that lacks Name stops the
    // walk, which hides the parent's property; a republished entry is found first because it sits
    // in the class's own Properties.
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent) {
        for (const TPropInfo& p : c->Properties)
            if (SameIdent(p.Name, Name))
                return &p;
        if (c->KeptInherited && !Contains(*c->KeptInherited, Name))
            return nullptr;
    }
    return nullptr;
}

// Fields ignore KeptInherited: every ancestor's fields stay visible.
const TFieldInfo* TClassInfo::FindField(const AnsiString& Name) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        for (const TFieldInfo& f : c->Fields)
            if (SameIdent(f.Name, Name))
                return &f;
    return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::AllProperties() const {
    // The parent's list is built first and filtered in its own order. For example, parent [A, B,
    // C] with KeptInherited [C, A] becomes [A, C]; an own B is then appended as [A, C, B], while
    // an own A replaces index 0.
    std::vector<const TPropInfo*> all =
        Parent != nullptr ? Parent->AllProperties() : std::vector<const TPropInfo*>();
    if (KeptInherited)
        std::erase_if(all, [&](const TPropInfo* p) { return !Contains(*KeptInherited, p->Name); });
    for (const TPropInfo& p : Properties) {
        // A class that publishes an inherited property again keeps its inherited place.
        auto same = std::find_if(all.begin(), all.end(),
                                 [&](const TPropInfo* q) { return SameIdent(q->Name, p.Name); });
        if (same != all.end())
            *same = &p;
        else
            all.push_back(&p);
    }
    return all;
}

const TPropInfo& InheritedProperty(const TClassInfo& Info, const AnsiString& Name) {
    // The search starts at Parent, so the class's own entry of that name is skipped, and the
    // parent's KeptInherited still applies.
    const TPropInfo* p = Info.Parent != nullptr ? Info.Parent->FindProperty(Name) : nullptr;
    if (p == nullptr)
        throw EInvalidOperation(
            Format("class %s: no inherited property %s", Info.Name.c_str(), Name.c_str()));
    return *p;
}

std::any TClassInfo::Method(TObject* Instance, const AnsiString& Name) const {
    // The most-derived class's binding of a name wins, and the result wraps the bound
    // std::function in the any.
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        for (const auto& [name, bind] : c->Methods)
            if (SameIdent(name, Name))
                return bind(Instance);
    return {};
}

TClassRegistry& TClassRegistry::Instance() {
    static TClassRegistry registry;
    return registry;
}

TClassInfo& TClassRegistry::Add(const AnsiString& Name, const AnsiString& ParentName) {
    // An existing name returns its entry as it is, and ParentName is then not checked.
    for (const auto& c : FClasses)
        if (SameIdent(c->Name, Name))
            return *c;
    const TClassInfo* parent = nullptr;
    if (!ParentName.empty()) {
        // TClassInfo entries are held by unique_ptr, so Parent pointers stay valid when FClasses
        // grows.
        parent = Find(ParentName);
        if (parent == nullptr)
            throw EInvalidOperation(Format("class %s: its parent class %s is not registered",
                                           Name.c_str(), ParentName.c_str()));
    }
    auto info = std::make_unique<TClassInfo>();
    info->Name = Name;
    info->Parent = parent;
    FClasses.push_back(std::move(info));
    return *FClasses.back();
}

const TClassInfo* TClassRegistry::Find(const AnsiString& Name) const {
    for (const auto& c : FClasses)
        if (SameIdent(c->Name, Name))
            return c.get();
    return nullptr;
}

void BadValue(const TValue& V, TReader& R) {
    R.Error(Format("invalid value '%s'", ValueText(V).c_str()));
}

// Only the identifiers True and False, in any case, are accepted; 1 or "True" in quotes are
// refused.
bool TValueTraits<bool>::From(const TValue& V, TReader& R) {
    if (V.Kind == TValue::vaIdent) {
        if (SameIdent(V.Text, "True"))
            return true;
        if (SameIdent(V.Text, "False"))
            return false;
    }
    BadValue(V, R);
}

// Only a quoted string is accepted; an identifier is refused.
AnsiString TValueTraits<AnsiString>::From(const TValue& V, TReader& R) {
    if (V.Kind != TValue::vaString)
        BadValue(V, R);
    return V.Text;
}

// Either a number or a registered identifier is accepted.
long long IntegerFromValue(const TValue& V, TReader& R) {
    if (V.Kind == TValue::vaInt)
        return V.Int;
    if (V.Kind == TValue::vaIdent)
        if (auto value = FindIdent(V.Text))
            return *value;
    BadValue(V, R);
}

long long EnumFromValue(const TValue& V, const TEnumInfo& Info, bool IsSet, TReader& R) {
    if (!IsSet) {
        if (V.Kind == TValue::vaIdent)
            if (auto value = Info.Find(V.Text))
                return *value;
        BadValue(V, R);
    }
    if (V.Kind != TValue::vaSet)
        BadValue(V, R);
    long long bits = 0;
    for (const AnsiString& item : V.Items) {
        auto value = Info.Find(item);
        // Values from 0 to 62 keep the shift off the sign bit of long long. Elements with values 0
        // and 2 give bits 5.
        if (!value || *value < 0 || *value >= 63)
            BadValue(TValue::Ident(item), R);
        bits |= 1LL << *value;
    }
    return bits;
}

TValue EnumToValue(long long Value, const TEnumInfo& Info, bool IsSet) {
    if (!IsSet) {
        // A value outside the int range cannot be an element, and an unnamed value is written as a
        // plain number.
        AnsiString name =
            Value >= INT_MIN && Value <= INT_MAX ? Info.NameOf(static_cast<int>(Value)) : "";
        return name.empty() ? TValue::Integer(Value) : TValue::Ident(name);
    }
    std::vector<AnsiString> items;
    // Elements are listed in Elements order, and set bits that have no element are dropped: with
    // a=0, b=1, c=2 the value 5 gives [a, c].
    for (const auto& [name, value] : Info.Elements)
        if (value >= 0 && value < 63 && (Value & (1LL << value)) != 0)
            items.push_back(name);
    return TValue::Set(std::move(items));
}

std::any MethodFromValue(const TValue& V, TReader& R) {
    if (V.Kind != TValue::vaIdent)
        BadValue(V, R);
    std::any method = R.Method(V.Text);
    // The reader's lookup gives an empty any when the form publishes no method of that name.
    if (!method.has_value())
        R.Error(Format("unknown method '%s'", V.Text.c_str()));
    return method;
}

void BadEventValue(const TValue& V, TReader& R) {
    R.Error(Format("method of the wrong type for this event '%s'", ValueText(V).c_str()));
}

void ReferenceFromValue(const TValue& V, TReader& R, std::function<bool(TComponent*)> Apply) {
    if (V.Kind != TValue::vaIdent)
        BadValue(V, R);
    // The reader calls Apply later, once the referenced name can be resolved.
    R.FixupReference(V.Text, std::move(Apply));
}
