/*
 * Implements class references, the persistence base, owned components and a process-wide registry
 * of classes found by name. An owner keeps a list of the components it owns, and InsertComponent
 * and RemoveComponent keep that list and each child's owner_ pointer in step. Destroying an owner
 * first marks the whole tree as destroying, then tells each free-notification partner to drop it,
 * then deletes its children from last to first. FreeNotification sets each link on both sides, so
 * whichever partner is freed first clears both lists. Names of owned components and of registered
 * classes are compared with rtl::AnsiSameText, so letter case does not count.
 */
#include "platform/rtl/Classes.h"

#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// True for a non-empty name whose first character is a letter or underscore and whose other
// characters are letters, digits or underscores. For example, "Button_1" passes, while "1Button"
// and "my-name" fail. Each character is cast to unsigned char before the <cctype> test, because
// passing a negative char to those functions is undefined.
bool IsValidIdent(const std::string& name)
{
    auto isStart = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
    auto isPart = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    return !name.empty() && isStart(static_cast<unsigned char>(name.front())) &&
        std::all_of(name.begin() + 1, name.end(), [&](char c) { return isPart(static_cast<unsigned char>(c)); });
}

// Removes every element equal to item, not just the first, and keeps the rest in order; an absent
// item changes nothing.
template <class List, class Item> void EraseItem(List& list, Item item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool Contains(const std::vector<TComponent*>& list, const TComponent* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// ---------------------------------------------------------------------------
// Class references

bool TClassRef::InheritsFrom(TClass ancestor) const
{
    // Walks up the ClassParent chain from this class until it reaches the ancestor or a null
    // parent, so a class counts as inheriting from itself.
    for (TClass c = this; c; c = c->ClassParent())
        if (c == ancestor)
            return true;
    return false;
}

bool TClassRef::ClassNameIs(const std::string& name) const { return rtl::AnsiSameText(ClassName(), name); }

std::unique_ptr<TObject> TClassRef::Create() const { return std::unique_ptr<TObject>(Construct(nullptr)); }

// The type check comes before construction, so a class that is not a component is never built and
// then cast.
TComponent* TClassRef::CreateComponent(TComponent* AOwner) const
{
    if (!InheritsFrom(TComponent::StaticClass()))
        throw EConvertError("Invalid class typecast: " + ClassName() + " is no TComponent");
    return static_cast<TComponent*>(Construct(AOwner));
}

// A function-local static is built once, on the first call, and C++ makes that first call
// thread-safe; every later call returns the same address, which the pointer comparison in
// InheritsFrom depends on.
const TObject::Meta* TObject::StaticClass()
{
    static const TClassImpl<TObject, TClassRef> metaclass("TObject");
    return &metaclass;
}

IMPLEMENT_CLASS(TPersistent)
IMPLEMENT_CLASS(TComponent)

// ---------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(const TPersistent* Source)
{
    // AssignError always throws, so the dereference below runs only with a non-null source.
    if (!Source)
        AssignError(nullptr);
    Source->AssignTo(this);
}

// The fallback hands the error to the destination, so the message names this object as the source
// that could not be assigned.
void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const
{
    // A missing source is called "nil" in the message.
    const std::string sourceName = Source ? Source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner)
{
    // Joining through the owner's InsertComponent means the owner's Notification sees opInsert for
    // the new component.
    if (AOwner)
        AOwner->InsertComponent(this);
}

// The order matters. Destroying marks the whole subtree first, so handlers can see csDestroying.
// Free-notification partners then drop their pointers to this before any child goes. The children
// are deleted while this still exists, and only then does this leave its own owner, which gets
// opRemove.
TComponent::~TComponent()
{
    Destroying();
    NotifyFreeNotifies();
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const
{
    // A negative or too large index throws EListError instead of reading outside the vector.
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return components_[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const
{
    // An unowned component has no index and gives -1.
    if (!owner_)
        return -1;
    const auto& siblings = owner_->components_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TComponent::SetName(const std::string& NewName)
{
    // Setting the current name again does nothing and skips all checks.
    if (NewName == name_)
        return;
    // The empty name is always allowed, and any other name must be an identifier. The owner
    // rejects a duplicate before name_ changes, so a failed rename keeps the old name.
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (owner_)
        owner_->ValidateRename(this, NewName);
    name_ = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& NewName) const
{
    // Unnamed components never clash, so any number of them may share one owner.
    if (NewName.empty())
        return;
    const TComponent* existing = FindComponent(NewName);
    // A match on the component itself is allowed, so a rename that only changes case, such as
    // "button1" to "Button1", passes even though the old name matches.
    if (existing && existing != AComponent)
        throw EComponentError("A component named " + NewName + " already exists");
}

TComponent* TComponent::FindComponent(const std::string& AName) const
{
    if (AName.empty())
        return nullptr;
    // A linear search in insertion order; the first name equal up to case wins.
    for (TComponent* c : components_)
        if (rtl::AnsiSameText(c->name_, AName))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    // The name is checked against this owner before anything moves, so a clash throws while the
    // component still belongs to its old owner.
    ValidateRename(AComponent, AComponent->name_);
    // Leaving the old owner first also gives that owner its opRemove notification.
    if (AComponent->owner_)
        AComponent->owner_->RemoveComponent(AComponent);
    Insert(AComponent);
    // A component that joins a designing owner becomes designing, and so do its own children.
    if (state_ & csDesigning)
        AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    // A component owned elsewhere is ignored, so removing it twice does no harm.
    if (AComponent->owner_ != this)
        return;
    // Notification runs before Remove, so handlers still find the component in this owner's list.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

// Insert and Remove only keep the list and owner_ in step; they notify nobody and check no names.
void TComponent::Insert(TComponent* AComponent)
{
    components_.push_back(AComponent);
    AComponent->owner_ = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    EraseItem(components_, AComponent);
    AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents()
{
    // Each child leaves the list before it is freed, so a child's own
    // destruction never finds itself among its owner's components.
    while (!components_.empty()) {
        // Using Remove rather than RemoveComponent sends no opRemove to this owner.
        TComponent* last = components_.back();
        Remove(last);
        delete last;
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    // A null partner or the component itself is ignored.
    if (!AComponent || AComponent == this)
        return;
    // Each side records the other, so whichever is freed first can tell its partner.
    AddFreeNotify(AComponent);
    AComponent->AddFreeNotify(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    RemoveFreeNotify(AComponent);
    AComponent->RemoveFreeNotify(this);
}

void TComponent::AddFreeNotify(TComponent* AComponent)
{
    // Duplicates are skipped, so linking the same pair twice leaves one entry; csFreeNotification
    // stays set while the list is not empty.
    if (!Contains(freeNotifies_, AComponent))
        freeNotifies_.push_back(AComponent);
    state_ |= csFreeNotification;
}

void TComponent::RemoveFreeNotify(TComponent* AComponent)
{
    EraseItem(freeNotifies_, AComponent);
    if (freeNotifies_.empty())
        state_ &= ~static_cast<unsigned>(csFreeNotification);
}

void TComponent::NotifyFreeNotifies()
{
    // A notified component forgets this one (the base Notification does), and
    // may free further components, so the list is re-read after every call.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        // The entry is popped before the call, so a re-entrant RemoveFreeNotify does not meet it.
        // The partner's RemoveFreeNotify also runs after Notification, which unlinks it even when
        // its Notification does not reach the base code that does so.
        other->Notification(this, opRemove);
        other->RemoveFreeNotify(this);
    }
    state_ &= ~static_cast<unsigned>(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // On opRemove the free-notification link between the removed component and this one is dropped
    // from both lists.
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // Iterate from the end on a copy: a handler may free owned components.
    const std::vector<TComponent*> children = components_;
    // The Contains check skips children that an earlier handler has already freed or moved away.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Contains(components_, *it))
            (*it)->Notification(AComponent, Operation);
}

void TComponent::Destroying()
{
    // Once the flag is set, a later call returns at once and does not walk the subtree again.
    if (state_ & csDestroying)
        return;
    state_ |= csDestroying;
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::BeginLoading()
{
    // Sets both flags across the whole tree. EndLoading clears csReading everywhere but leaves
    // csLoading for Loaded to clear.
    state_ |= csLoading | csReading;
    for (TComponent* c : components_)
        c->BeginLoading();
}

void TComponent::EndLoading()
{
    state_ &= ~static_cast<unsigned>(csReading);
    // Loaded runs only while csLoading is set, and the base Loaded clears it, so a second
    // EndLoading does not call it again.
    if (state_ & csLoading)
        Loaded();
    // The walk uses a copy because Loaded may free or move owned components.
    const std::vector<TComponent*> children = components_;
    for (TComponent* c : children)
        if (Contains(components_, c))
            c->EndLoading();
}

void TComponent::Loaded() { state_ &= ~static_cast<unsigned>(csLoading); }

void TComponent::SetDesigning(bool Value)
{
    if (Value)
        state_ |= csDesigning;
    else
        state_ &= ~static_cast<unsigned>(csDesigning);
    // Passes the value down to every owned component, recursively.
    for (TComponent* c : components_)
        c->SetDesigning(Value);
}

// ---------------------------------------------------------------------------
// Class registry

namespace {

// One process-wide list of classes with its own mutex; each public registry function holds the
// lock for its whole body.
struct ClassRegistry {
    std::mutex lock;
    std::vector<TClass> classes; // in registration order
};

ClassRegistry& Registry()
{
    // Never destroyed: modules may unregister their classes while the
    // process exits.
    static auto* registry = new ClassRegistry;
    return *registry;
}

// Gives the first registered class whose name matches up to case, or null.
TClass FindRegistered(const std::vector<TClass>& classes, const std::string& name)
{
    for (TClass c : classes)
        if (c->ClassNameIs(name))
            return c;
    return nullptr;
}

} // namespace

namespace rtl {

void RegisterClass(TClass AClass)
{
    // A null class is ignored.
    if (!AClass)
        return;
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    // The name check and the append happen under one lock, so two threads cannot register clashing
    // names at the same time.
    TClass known = FindRegistered(registry.classes, AClass->ClassName());
    // Registering the same class again does nothing. A different class whose name is equal up to
    // case throws EInvalidOperation.
    if (known == AClass)
        return;
    if (known)
        throw EInvalidOperation("A class named " + AClass->ClassName() + " already exists");
    registry.classes.push_back(AClass);
}

void UnRegisterClass(TClass AClass)
{
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    // Unregistering a class that is not registered changes nothing.
    EraseItem(registry.classes, AClass);
}

std::vector<TClass> RegisteredClasses()
{
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    // Returns a copy, so callers can iterate without holding the lock.
    return registry.classes;
}

TClass GetClass(const std::string& ClassName)
{
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    return FindRegistered(registry.classes, ClassName);
}

// The same lookup as GetClass, but it throws EClassNotFound instead of returning null.
TClass FindClass(const std::string& ClassName)
{
    TClass found = GetClass(ClassName);
    if (!found)
        throw EClassNotFound("Die Klasse \"" + ClassName + "\" ist nicht bekannt.");
    return found;
}

} // namespace rtl
