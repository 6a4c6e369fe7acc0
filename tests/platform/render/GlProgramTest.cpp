// The view's GL program type, its built-in shader files, and the statistics line of a run.
#include <gtest/gtest.h>

#include <string>

#include "platform/gl/Context.h"
#include "platform/gl/FrameStatistics.h"
#include "platform/gl/Program.h"
#include "platform/testing/World.h"

using namespace Platform;

namespace {

// The matrix is used in gl_Position because a GL linker may drop a uniform that has no effect, and
// uMvp would then have no location to find.
const std::string c_vertex = "#version 330 core\nuniform mat4 uMvp;\nvoid main() { gl_Position = uMvp * vec4(1.0); }\n";
// Compiles only with VALUE defined: the defines must land after the version line.
const std::string c_fragment =
    "#version 330 core\nuniform vec4 uColor;\nuniform float uScale[2];\nout vec4 c;\n"
    "void main() { c = uColor * uScale[1] * float(VALUE); }\n";

}  // namespace

TEST(GlProgramTest, UniformsAreLookedUpOnceIntoTheirSlots) {
    Testing::World world;
    if (!Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    // The position of a name here is the index given to the program later: uMvp is 0, uNotThere is
    // 2 and uScale is 3.
    constexpr const char* names[] = {"uMvp", "uColor", "uNotThere", "uScale"};
    Gl::Program p;
    ASSERT_TRUE(p.BuildFromText(c_vertex, c_fragment, names, "#define VALUE 3"));
    EXPECT_TRUE(p.Ready());
    // A name the shaders lack still takes its slot; without that, uScale would slide from 3 to 2.
    ASSERT_EQ(p.UniformCount(), 4u);
    EXPECT_GE(p[0], 0);
    EXPECT_GE(p[1], 0);
    EXPECT_NE(p[0], p[1]);
    EXPECT_EQ(p[2], -1);  // setting it is a no-op, as GL's own -1 is
    EXPECT_GE(p[3], 0);   // an array by its bare name
    EXPECT_EQ(p[4], -1);  // past the table
    EXPECT_TRUE(world.Errors().empty());
}

TEST(GlProgramTest, AShaderThatDoesNotBuildIsLoggedAndNotReady) {
    Testing::World world;
    if (!Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    constexpr const char* names[] = {"uColor"};
    Gl::Program p;
    // The same sources as in the test above, so the missing define is the only reason to fail.
    EXPECT_FALSE(p.BuildFromText(c_vertex, c_fragment, names));  // VALUE undefined
    EXPECT_FALSE(p.Ready());
    EXPECT_EQ(p[0], -1);
    EXPECT_TRUE(world.HasLogContaining("Renderer: a shader did not compile: "));
    EXPECT_FALSE(p.Build("nothing.vert", "mesh.frag", names));
    EXPECT_TRUE(world.HasLog("Renderer: no shader file 'nothing.vert'"));
}

TEST(GlProgramTest, ShaderFilesTakeTheSharedFogPieceAndBuildInEveryFogMode) {
    // The text checks need no GL context, so they come before the skip and run on machines without
    // one.
    const std::string mesh = Gl::ShaderSource("mesh.frag"), effect = Gl::ShaderSource("effect.frag");
    EXPECT_NE(mesh.find("vec3 Fog(vec3 c, vec3 world)"), std::string::npos);
    EXPECT_NE(effect.find("vec3 Fog(vec3 c, vec3 world)"), std::string::npos);
    // Core GLSL has no include directive, so the line itself must be gone once the shared piece is
    // put in.
    EXPECT_EQ(mesh.find("#include"), std::string::npos);
    EXPECT_TRUE(Gl::ShaderSource("unknown.frag").empty());

    Testing::World world;
    if (!Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    for (int fog = 0; fog <= 3; ++fog) {
        const std::string defines = "#define LIT 1\n#define TEXTURED 1\n#define VERTEX_NORMALS 1\n#define FOG_MODE " +
                                    std::to_string(fog) + "\n#define LIGHTS 4\n#define LOCAL_LIGHTS 4";
        Gl::Program p;
        EXPECT_TRUE(p.Build("mesh.vert", "mesh.frag", {}, defines)) << "fog mode " << fog;
    }
    EXPECT_TRUE(world.Errors().empty());
}

TEST(FrameStatisticsTest, TheLineTellsMedianPercentileAndAveragesAFrame) {
    Gl::FrameStatistics stats;
    EXPECT_EQ(stats.Line(-1), "stats: no frames");
    // 20 frames of 10 ms and a slow tail: 30 ms at the 95th percentile.
    for (int i = 0; i < 20; ++i) stats.Add(i < 18 ? 0.010 : 0.030, 0.020, 10 + i % 2 * 2, 1000);
    // Of 20 sorted times the first 18 are 10 ms and the last two 30 ms, so the middle is 10 and
    // the 95th percentile falls in the tail. Draw calls alternate between 10 and 12, which
    // averages 11. The -1 stands for a count that was not taken.
    EXPECT_EQ(stats.Line(-1),
              "stats: 20 frames; frame 10.0 ms median, 30.0 ms 95th percentile; CPU 20.0 ms a frame; "
              "11 draw calls, 1000 triangles, fragment-shader invocations not counted by this driver");
    // The argument is the total for the run: 2000000 over 20 frames is 100000 a frame.
    EXPECT_NE(stats.Line(2000000).find("1000 triangles, 100000 fragment-shader invocations a frame"), std::string::npos);
    Gl::FrameStatistics two;
    two.Add(0.010, 0, 0, 0);
    two.Add(0.020, 0, 0, 0);
    // With an even number of frames the median is the mean of the middle two, (10 + 20) / 2 = 15,
    // while the percentile is a measured time and not a blend.
    EXPECT_NE(two.Line(0).find("frame 15.0 ms median, 20.0 ms 95th percentile"), std::string::npos);
}
