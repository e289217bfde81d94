#pragma once

#include "modules/account/user.h"
#include "services/local_store.h"

// Stored layouts of the account records. Field numbers and type ids are part of the file format:
// never renumber them; add new fields with new numbers.

class UserAdapter : public RecordAdapter<User>
{
public:
    static constexpr int kTypeId = 0;
    int typeId() const override { return kTypeId; }

protected:
    void writeRecord(BinaryWriter &writer, const User &user) const override;
    User readRecord(const QHash<int, QVariant> &fields) const override;
};

class SettingsAdapter : public RecordAdapter<Settings>
{
public:
    static constexpr int kTypeId = 1;
    int typeId() const override { return kTypeId; }

protected:
    void writeRecord(BinaryWriter &writer, const Settings &settings) const override;
    Settings readRecord(const QHash<int, QVariant> &fields) const override;
};

class AlgorithmAdapter : public RecordAdapter<Algorithm>
{
public:
    static constexpr int kTypeId = 16;
    int typeId() const override { return kTypeId; }

protected:
    void writeRecord(BinaryWriter &writer, const Algorithm &algorithm) const override;
    Algorithm readRecord(const QHash<int, QVariant> &fields) const override;
};
