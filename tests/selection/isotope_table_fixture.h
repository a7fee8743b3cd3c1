#pragma once
// A session with the installation data and, in place of its read-only isotope table, a writable copy of
// the installed table in a temporary folder; optionally a user mass-excess file there too, so that no
// test writes into the build tree.
#include "nucdata/NuclearData.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "platform/DBF.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace zefo::test {

struct IsotopeTableFixture {
    InstalledSession session;
    TempDir dir;
    std::filesystem::path file = dir / "zefo2016.dbf";

    // readOnly: the copy loses its write permission and is opened for reading only.
    explicit IsotopeTableFixture(bool readOnly = false)
    {
        std::filesystem::copy_file(SourceDataDir() / "zefo2016.dbf", file);
        if (readOnly)
            std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
        auto table = std::make_unique<DBF>(file.string());
        table->openReadOnly = readOnly;   // (the permission alone does not stop root)
        EXPECT_EQ(d_open(*table), kDbfOk);
        nuclear().isotopeTable = std::move(table);
    }

    NuclearData& nuclear() { return session.state().nuclear; }
    DBF& table() { return *nuclear().isotopeTable; }

    // The mass holder made again with its user table in "user.zmx" of the temporary folder (written from
    // the database table on the way).
    std::filesystem::path UseUserFileHere()
    {
        const std::filesystem::path user = dir / "user.zmx";
        session.state().options.paths.massExcessFile = user.string();
        auto mass = std::make_unique<s_mass>(0, 0, 2);
        nuclear().mass = std::move(mass);
        nuclear().mass->LoadDatabaseTable();
        nuclear().mass->BuildCurrentTable();
        EXPECT_TRUE(std::filesystem::exists(user));
        return user;
    }
};

} // namespace zefo::test
