/*
 * Checks the runtime class data that the DECLARE_ and IMPLEMENT_ macro pairs attach to CObject
 * subclasses. A small shape hierarchy is declared at each level: dynamic only, creatable and
 * serializable. The tests read back the recorded name, size, base chain and schema. They then
 * check the kind tests and down-casts built on that chain, creation by class and by name, and the
 * diagnostic macros.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/object.h"

namespace {

// Registered with DECLARE_DYNAMIC only, so it has runtime class data but no creation function;
// CreatesByClassAndByName relies on that to get nullptr from CreateObject.
class Shape : public CObject {
    DECLARE_DYNAMIC(Shape)
};
IMPLEMENT_DYNAMIC(Shape, CObject)

class Circle : public Shape {
    DECLARE_DYNCREATE(Circle)
public:
    // The default 3 is what CreatesByClassAndByName reads back to show that CreateObject built a
    // properly initialised Circle.
    int radius = 3;
};
IMPLEMENT_DYNCREATE(Circle, Shape)

class StoredCircle : public Circle {
    DECLARE_SERIAL(StoredCircle)
};
// The schema word combines VERSIONABLE_SCHEMA with schema number 2; the first test reads it back
// unchanged from m_wSchema.
IMPLEMENT_SERIAL(StoredCircle, Circle, VERSIONABLE_SCHEMA | 2)

class Square : public Shape {
    // A sibling of Circle under Shape, used as the class a Circle must not match.
    DECLARE_DYNCREATE(Square)
};
IMPLEMENT_DYNCREATE(Square, Shape)

TEST(RuntimeClass, RecordsNameSizeSchemaAndBase) {
    CRuntimeClass* c = RUNTIME_CLASS(Circle);
    EXPECT_STREQ("Circle", c->m_lpszClassName);
    // The recorded size is the derived class's own sizeof, not its base's.
    EXPECT_EQ(static_cast<int>(sizeof(Circle)), c->m_nObjectSize);
    EXPECT_EQ(RUNTIME_CLASS(Shape), c->m_pBaseClass);
    EXPECT_EQ(RUNTIME_CLASS(CObject), RUNTIME_CLASS(Shape)->m_pBaseClass);
    // CObject ends the base chain, so walks up m_pBaseClass stop at this null.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CObject)->m_pBaseClass);
    EXPECT_EQ(VERSIONABLE_SCHEMA | 2u, RUNTIME_CLASS(StoredCircle)->m_wSchema);
    StoredCircle stored;
    Circle circle;
    EXPECT_TRUE(stored.IsSerializable());
    // Serializability follows DECLARE_SERIAL on the class itself: Circle is the base of a
    // serializable class, yet is not serializable.
    EXPECT_FALSE(circle.IsSerializable());
    EXPECT_EQ(RUNTIME_CLASS(StoredCircle), stored.GetRuntimeClass());
}

TEST(RuntimeClass, KindsAndDownCasts) {
    Circle circle;
    CObject* object = &circle;
    struct Case {
        const char* what;
        CRuntimeClass* cls;
        bool kind;
    };
    // IsKindOf matches the class and any ancestor but not a sibling or a subclass: a Circle is a
    // Shape and a CObject, but not a StoredCircle even though that derives from Circle.
    const Case cases[] = {
        {"Circle", RUNTIME_CLASS(Circle), true},
        {"Shape", RUNTIME_CLASS(Shape), true},
        {"CObject", RUNTIME_CLASS(CObject), true},
        {"Square", RUNTIME_CLASS(Square), false},
        {"StoredCircle (a subclass)", RUNTIME_CLASS(StoredCircle), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, object->IsKindOf(c.cls) != FALSE) << c.what;
        // AfxDynamicDownCast returns the same pointer on a match and nullptr otherwise, so its
        // result follows the kind flag.
        EXPECT_EQ(c.kind ? object : nullptr, AfxDynamicDownCast(c.cls, object)) << c.what;
    }
    EXPECT_EQ(&circle, DYNAMIC_DOWNCAST(Shape, object));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(Square, object));
    // A null object gives nullptr.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(Square, static_cast<CObject*>(nullptr)));
    EXPECT_EQ(&circle, STATIC_DOWNCAST(Circle, object));
}

TEST(RuntimeClass, CreatesByClassAndByName) {
    std::unique_ptr<CObject> made(RUNTIME_CLASS(Circle)->CreateObject());
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Circle)));
    EXPECT_EQ(3, static_cast<Circle*>(made.get())->radius);

    EXPECT_EQ(nullptr, RUNTIME_CLASS(Shape)->CreateObject()) << "a dynamic-only class cannot be created";
    EXPECT_EQ(RUNTIME_CLASS(Square), CRuntimeClass::FromName("Square"));
    EXPECT_EQ(RUNTIME_CLASS(CObject), CRuntimeClass::FromName("CObject"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("square")) << "names match exactly";
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("NoSuchClass"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName(nullptr));
    // The static CreateObject looks the name up and creates through that class; the caller owns
    // the result, hence unique_ptr.
    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("StoredCircle"));
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(RUNTIME_CLASS(StoredCircle), byName->GetRuntimeClass());
}

TEST(Diagnostics, ChecksInOrdinaryBuildsDoNotEvaluate) {
    int evaluated = 0;
    auto touch = [&] { return ++evaluated > 0; };
    // ASSERT and TRACE drop their arguments outside _DEBUG, so touch runs once (through VERIFY) in
    // ordinary builds and twice in debug builds.
    ASSERT(touch());
    TRACE("%d\n", evaluated);
    VERIFY(touch());
#ifdef _DEBUG
    EXPECT_EQ(2, evaluated);
#else
    EXPECT_EQ(1, evaluated) << "only VERIFY evaluates its expression";
#endif
}

}  // namespace
