#pragma once

// Tables that bind a form's controls to the fields of a record, once, and then:
// - exchange: copy every bound field into its control, or every control back into the record;
// - compare: tell whether the controls still show the record's values, and copy into another
//   record only the fields whose controls differ from a reference record.
//
//     using Frequency = Attribute<TransmitterConfig, TransmitterConfig, float>;
//     ExchangeInterface<TransmitterConfig> exchange;
//     exchange.addHandler(ExchangeHandler<Frequency, ExchangeFunctor<float>>(
//         1805, Frequency{&TransmitterConfig::getFrequency, &TransmitterConfig::setFrequency},
//         ExchangeFunctor<float>(DDX_FrequencyCombo)));
//     platform::qt::DataExchange dx(form, platform::qt::DataExchange::Direction::Load);
//     exchange.exchange(config, dx);
//
// An exchange routine takes (context, control id, value) and fails the exchange by throwing
// platform::qt::DataExchangeFailure (DataExchange::fail).

#include "platform/qt/DataExchange.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace kem::windows::ui::ddx {

using ormid::platform::qt::DataExchange;
using ormid::platform::qt::DataExchangeFailure;

// One field of a record: a getter of GetObj returning V and a setter of SetObj taking a V. Member
// functions by default; any callables with those arguments do as well.
template <class GetObj, class SetObj, class V, class Getter = V (GetObj::*)() const,
          class Setter = void (SetObj::*)(const V&)>
struct Attribute {
    using GetObject = GetObj;
    using SetObject = SetObj;
    using Value = V;

    Getter getter;
    Setter setter;

    V get(const GetObj& record) const { return std::invoke(getter, record); }
    void set(SetObj& record, const V& value) const { std::invoke(setter, record, value); }
};

// The exchange routine of a value type.
template <class V>
class ExchangeFunctor {
public:
    using Routine = std::function<void(DataExchange&, int, V&)>;

    explicit ExchangeFunctor(Routine routine) : _routine(std::move(routine)) {}
    void operator()(DataExchange& dx, int id, V& value) const { _routine(dx, id, value); }

private:
    Routine _routine;
};

template <class Obj>
class ExchangeHandlerBase {
public:
    virtual ~ExchangeHandlerBase() = default;
    virtual std::unique_ptr<ExchangeHandlerBase> clone() const = 0;
    // Moves one value in the direction the context says.
    virtual void exchange(Obj& record, DataExchange& dx) const = 0;
};

template <class AttributeT, class FunctorT>
class ExchangeHandler;

template <class GetObj, class SetObj, class V, class Getter, class Setter>
class ExchangeHandler<Attribute<GetObj, SetObj, V, Getter, Setter>, ExchangeFunctor<V>>
    : public ExchangeHandlerBase<GetObj> {
public:
    using AttributeType = Attribute<GetObj, SetObj, V, Getter, Setter>;

    ExchangeHandler(int id, AttributeType attribute, ExchangeFunctor<V> routine)
        : _id(id), _attribute(std::move(attribute)), _routine(std::move(routine))
    {}

    std::unique_ptr<ExchangeHandlerBase<GetObj>> clone() const override
    {
        return std::make_unique<ExchangeHandler>(*this);
    }

    // Saving: the control's value goes to the setter only when the routine did not fail.
    void exchange(GetObj& record, DataExchange& dx) const override
    {
        if (dx.saving()) {
            V value{};
            _routine(dx, _id, value);
            _attribute.set(record, value);
        } else {
            V value = _attribute.get(record);
            _routine(dx, _id, value);
        }
    }

private:
    int _id;
    AttributeType _attribute;
    ExchangeFunctor<V> _routine;
};

template <class Obj, class Obj2>
class CompareHandlerBase {
public:
    virtual ~CompareHandlerBase() = default;
    virtual std::unique_ptr<CompareHandlerBase> clone() const = 0;
    // Copies the control's value into target when it differs from the reference record's field.
    virtual void apply(const Obj& reference, Obj2& target, QWidget& window) const = 0;
    // Whether the control shows the record's value.
    virtual bool equals(const Obj& record, QWidget& window) const = 0;
};

template <class Obj, class Obj2, class AttributeT, class FunctorT>
class CompareHandler;

template <class Obj, class Obj2, class V, class Getter, class Setter>
class CompareHandler<Obj, Obj2, Attribute<Obj, Obj2, V, Getter, Setter>, ExchangeFunctor<V>>
    : public CompareHandlerBase<Obj, Obj2> {
public:
    using AttributeType = Attribute<Obj, Obj2, V, Getter, Setter>;

    CompareHandler(int id, AttributeType attribute, ExchangeFunctor<V> routine)
        : _id(id), _attribute(std::move(attribute)), _routine(std::move(routine))
    {}

    std::unique_ptr<CompareHandlerBase<Obj, Obj2>> clone() const override
    {
        return std::make_unique<CompareHandler>(*this);
    }

    // A control that cannot be read counts as different; reading it tells the user nothing.
    bool equals(const Obj& record, QWidget& window) const override
    {
        DataExchange dx(window, DataExchange::Direction::Save, true);
        V shown{};
        try {
            _routine(dx, _id, shown);
        } catch (const DataExchangeFailure&) {
            return false;
        }
        // Exact comparison: a float NaN never equals.
        return _attribute.get(record) == shown;
    }

    // A control that cannot be read fails the caller's operation.
    void apply(const Obj& reference, Obj2& target, QWidget& window) const override
    {
        DataExchange dx(window, DataExchange::Direction::Save);
        V shown{};
        _routine(dx, _id, shown);
        if (!(_attribute.get(reference) == shown))
            _attribute.set(target, shown);
    }

private:
    int _id;
    AttributeType _attribute;
    ExchangeFunctor<V> _routine;
};

// An ordered list of handlers that owns a copy of each handler added and deletes them from the
// last to the first.
template <class Handler>
class HandlerList {
public:
    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;
    virtual ~HandlerList()
    {
        while (!_handlers.empty())
            _handlers.pop_back();
    }

    void addHandler(const Handler& handler) { _handlers.push_back(handler.clone()); }
    std::size_t size() const { return _handlers.size(); }

protected:
    std::vector<std::unique_ptr<Handler>> _handlers;
};

template <class Obj>
class ExchangeInterface : public HandlerList<ExchangeHandlerBase<Obj>> {
public:
    // Every handler in order with the same record and context; a failure stops the exchange.
    void exchange(Obj& record, DataExchange& dx) const
    {
        for (const auto& handler : this->_handlers)
            handler->exchange(record, dx);
    }
};

template <class Obj, class Obj2>
class CompareInterface : public HandlerList<CompareHandlerBase<Obj, Obj2>> {
public:
    // Whether every control shows the record's value; stops at the first that does not. True for
    // an empty list.
    bool allEqual(const Obj& record, QWidget& window) const
    {
        for (const auto& handler : this->_handlers)
            if (!handler->equals(record, window))
                return false;
        return true;
    }
    bool isModified(const Obj& record, QWidget& window) const { return !allEqual(record, window); }

    // Copies into target every field whose control differs from the reference record.
    void apply(const Obj& reference, Obj2& target, QWidget& window) const
    {
        for (const auto& handler : this->_handlers)
            handler->apply(reference, target, window);
    }
};

} // namespace kem::windows::ui::ddx
