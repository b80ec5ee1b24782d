/*
 * Checks a registry that maps class names to factories for Serializable objects. Register takes
 * the records that InfoFor builds, Find hands back a stored record and Create runs its factory.
 * Registrations go into a registry local to each test, so they don't reach the shared one behind
 * Instance.
 */
#include "platform/ClassRegistry.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// ClassName tells the tests which factory really ran, whatever name it was registered under.
struct Alpha : Serializable {
  const char* ClassName() const override { return "Alpha"; }
};
struct Beta : Serializable {
  const char* ClassName() const override { return "Beta"; }
};

// The name is independent of T, so a test can offer Beta's factory under the name "Alpha". The
// other fields keep their defaults, which the first test checks.
template <class T>
ClassInfo InfoFor(std::string name) {
  ClassInfo info;
  info.name = std::move(name);
  info.create = [] { return std::make_unique<T>(); };
  return info;
}

TEST(ClassRegistry, CreatesByNameInRegistrationOrder) {
  ClassRegistry registry;
  EXPECT_TRUE(registry.Register(InfoFor<Beta>("Beta")));
  EXPECT_TRUE(registry.Register(InfoFor<Alpha>("Alpha")));
  EXPECT_EQ(registry.Names(), (std::vector<std::string>{"Beta", "Alpha"}));

  const auto alpha = registry.Create("Alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_STREQ(alpha->ClassName(), "Alpha");
  EXPECT_EQ(registry.Create("Gamma"), nullptr);
  EXPECT_EQ(registry.Find("alpha"), nullptr) << "names are case-sensitive";

  const ClassInfo* beta = registry.Find("Beta");
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->schema, 1);
  EXPECT_TRUE(beta->versionable);
}

TEST(ClassRegistry, RefusesDuplicateAndIncompleteRegistrations) {
  ClassRegistry registry;
  ASSERT_TRUE(registry.Register(InfoFor<Alpha>("Alpha")));
  const ClassInfo* first = registry.Find("Alpha");
  // Beta's factory comes under a taken name, so an overwritten record would show as "Beta" in the
  // next check.
  EXPECT_FALSE(registry.Register(InfoFor<Beta>("Alpha")));
  EXPECT_STREQ(registry.Create("Alpha")->ClassName(), "Alpha") << "the first registration stays";
  EXPECT_FALSE(registry.Register(InfoFor<Beta>("")));
  EXPECT_FALSE(registry.Register(ClassInfo{"NoFactory", 1, true, nullptr}));

  for (int i = 0; i < 100; ++i) registry.Register(InfoFor<Beta>("Beta" + std::to_string(i)));
  // Pointers from Find must survive later registrations, so storage that moves its records when it
  // grows would break this.
  EXPECT_EQ(registry.Find("Alpha"), first) << "records stay where they are as the registry grows";
  // Alpha plus 100 new names; the refused registrations added none.
  EXPECT_EQ(registry.Names().size(), 101u);
  EXPECT_EQ(&ClassRegistry::Instance(), &ClassRegistry::Instance());
}

}  // namespace
}  // namespace platform
