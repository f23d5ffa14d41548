// content/assets.json: a file that fails leaves no assets at all, never half of them, and
// its message names the clip and the sound file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/scene/assets_db.h"

namespace {

// The sound files are made first, then one good load proves the shared pieces valid, so that the
// failures in the table can be put down to their clips entry.
TEST(AssetsDb, ABrokenFileKeepsNoneOfItsAssets) {
    // mkdtemp replaces the six X's in place and needs a writable buffer, so dir is a string of its
    // own and holds the real directory name after the next line.
    std::string dir = (std::filesystem::temp_directory_path() / "commando-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // This has no outer braces, so each case can splice it in front of its own clips. The material
    // is valid, and finding it after a failed load would reveal a half-kept file.
    const std::string good = R"("materials": {"sky": {"color": [0, 0, 1]}})";
    // A valid 16-bit mono WAV of 800 frames at 8000 Hz, and broken ones.
    auto wav = [](uint32_t rate, uint16_t bits, uint32_t dataBytes, uint32_t claimed) {
        // dataBytes is how much sample data is really written, while claimed is what the data
        // chunk's header says. Only truncated.wav makes them differ: 100 bytes against a claim of
        // 1600.
        std::string b = "RIFF";
        // WAV numbers are little-endian, lowest byte first: 8000 is 0x1F40 and goes out as 40 1F
        // 00 00.
        auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xff); };
        auto u16 = [&b](uint16_t v) { b += char(v & 0xff); b += char(v >> 8); };
        // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of
        // data header make 36, plus the samples. It uses the real size, so in truncated.wav only
        // the data chunk overstates.
        u32(36 + dataBytes);
        b += "WAVEfmt ";
        // In order: chunk size, format tag 1 for PCM, one channel, rate, bytes per second, bytes
        // per frame, bits. At 8000 Hz and 16 bits that gives 16000 bytes per second and 2 per
        // frame.
        u32(16); u16(1); u16(1); u32(rate); u32(rate * bits / 8); u16(bits / 8); u16(bits);
        b += "data";
        u32(claimed);
        b += std::string(dataBytes, '\0');
        return b;
    };
    // Each stream is a temporary, closed at the end of its statement, so the bytes are on disk
    // before a load reads them.
    std::ofstream(dir + "/good.wav", std::ios::binary) << wav(8000, 16, 1600, 1600);
    std::ofstream(dir + "/truncated.wav", std::ios::binary) << wav(8000, 16, 100, 1600);
    // The format tag is still 1 here; what gets this file refused is its sample width of 32 bits.
    std::ofstream(dir + "/float.wav", std::ios::binary) << wav(8000, 32, 1600, 1600);
    std::ofstream(dir + "/text.wav") << "hello";
    std::filesystem::create_directory(dir + "/folder.wav");
    {
        std::ofstream(dir + "/assets.json") << "{" + good + R"(, "clips": {"tick": {"file": "good.wav"}}})";
        engine::AssetsDb db;
        std::string error;
        ASSERT_TRUE(db.load(dir + "/assets.json", &error)) << error;
        ASSERT_NE(db.clip("tick"), nullptr);
        // No length is given in the JSON; it comes from the sound file: 1600 bytes / 2 per frame =
        // 800 frames, and 800 / 8000 Hz = 0.1 s.
        EXPECT_FLOAT_EQ(db.clip("tick")->length, 0.1f);
    }
    // Each pair is a whole assets file and a piece its message must hold. A length without a file
    // is refused just like an empty clip.
    const std::pair<std::string, std::string> cases[] = {
        {"{" + good + R"(, "clips": 5})", "\"clips\""},
        {"{" + good + R"(, "clips": {"click": {"length": 1}}})", "\"file\""},
        {"{" + good + R"(, "clips": {"click": {}}})", "\"file\""},
        {"{" + good + R"(, "clips": {"click": {"file": "missing.wav"}}})", "missing.wav\": cannot be read"},
        {"{" + good + R"(, "clips": {"click": {"file": "truncated.wav"}}})", "truncated.wav\": truncated"},
        {"{" + good + R"(, "clips": {"click": {"file": "float.wav"}}})", "float.wav\": not 8- or 16-bit PCM"},
        {"{" + good + R"(, "clips": {"click": {"file": "text.wav"}}})", "text.wav\": not a WAV file"},
        {"{" + good + R"(, "clips": {"click": {"file": "folder.wav"}}})",
         "folder.wav\": cannot be read (it is a directory, not a file)"},
    };
    for (const auto& [text, why] : cases) {
        const std::string path = dir + "/assets.json";
        std::ofstream(path) << text;
        // A new database for each case means that a material found below could only have come from
        // this very file.
        engine::AssetsDb db;
        std::string error;
        EXPECT_FALSE(db.load(path, &error)) << text;
        EXPECT_NE(error.find("clip"), std::string::npos) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(db.material("sky"), nullptr) << text;
    }
    std::filesystem::remove_all(dir);
}

// Meshes: a vertex beyond the world bound would load and then make every cast of the level
// miss; a directory where the mesh file should be is a message, not an abort.
TEST(AssetsDb, MeshesBeyondTheWorldOrUnreadableAreRefusedByName) {
    std::string dir = (std::filesystem::temp_directory_path() / "commando-meshes-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // The third case names this directory as its mesh file, by a path relative to assets.json.
    std::filesystem::create_directory(dir + "/hill.json");
    // 1e39 is too large for a float, yet the message must show it as a number and not as infinity.
    // -3e38 does fit a float, so the bound has to catch it, on the negative side too. Vertices
    // count from 0.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"vertices": [[0, 0, 0], [1, 1e39, 0], [0, 0, 1]], "triangles": [0, 1, 2]})",
         "mesh \"hill\": vertex 1 has 1e+39, beyond the world bound of 100000 m"},
        {R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, -3e38]], "triangles": [0, 1, 2]})", "vertex 2 has -3e+38"},
        {R"({"file": "hill.json"})", "hill.json: cannot be read (it is a directory, not a file)"},
    };
    for (const auto& [mesh, why] : cases) {
        std::ofstream(dir + "/assets.json") << R"({"meshes": {"hill": )" + mesh + "}}";
        engine::AssetsDb db;
        std::string error;
        EXPECT_FALSE(db.load(dir + "/assets.json", &error)) << mesh;
        // The prefix is the same in all three cases: the assets file, then the mesh, even when the
        // trouble lies in a separate mesh file.
        EXPECT_NE(error.find(dir + "/assets.json: mesh \"hill\""), std::string::npos) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // 1e5 is exactly the bound of 100000 m, tried with both signs, so the comparison must be
    // inclusive.
    std::ofstream(dir + "/assets.json") << R"({"meshes": {"hill": {"vertices": [[-1e5, 0, 0], [1e5, 0, 0], [0, 17, 1]],
        "triangles": [0, 1, 2]}}})";
    engine::AssetsDb db;
    std::string error;
    EXPECT_TRUE(db.load(dir + "/assets.json", &error)) << "the bound itself is inside: " << error;
    std::filesystem::remove_all(dir);
}

}  // namespace

// A material's texture must be one the renderer makes: a misspelt one is refused, naming the
// material and the texture, and the file leaves no assets. The game's own content passes.
TEST(AssetsDb, AMaterialsTextureMustBeASurfaceTexture) {
    std::string dir = (std::filesystem::temp_directory_path() / "commando-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/assets.json";
    {
        std::ofstream(path) << R"({"materials": {"lawn": {"color": [0, 1, 0], "texture": "grass"}, "paint": {"color": [1, 0, 0]}}})";
        engine::AssetsDb db;
        std::string error;
        ASSERT_TRUE(db.load(path, &error)) << error;
        EXPECT_EQ(db.material("lawn")->texture, "grass");
        // "grass" comes first in the list of surface textures that the error message below prints,
        // hence index 0.
        EXPECT_EQ(db.material("lawn")->textureIndex, 0);
        EXPECT_EQ(db.material("paint")->textureIndex, -1) << "no texture: the colour alone";
    }
    const std::pair<std::string, std::string> cases[] = {
        {R"("texture": "gras")", R"(material "lawn": texture "gras" is not one of the surface textures (grass, snow)"},
        {R"("texture": "")", R"(material "lawn": texture "")"},
        {R"("texture": 3)", R"(material "lawn": texture 3 )"},
    };
    for (const auto& [field, why] : cases) {
        // The faulty field is spliced into "lawn", while "sky" is sound and must vanish with it.
        std::ofstream(path) << R"({"materials": {"sky": {"color": [0, 0, 1]}, "lawn": {"color": [0, 1, 0], )" + field + "}}}";
        engine::AssetsDb db;
        std::string error;
        EXPECT_FALSE(db.load(path, &error)) << field;
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(db.material("sky"), nullptr) << field;
    }
    std::filesystem::remove_all(dir);

    engine::AssetsDb content;
    std::string error;
    ASSERT_TRUE(content.load(std::string(GAME_CONTENT_DIR) + "/assets.json", &error)) << error;
    // Only the presence of a texture matters for the shipped grass, so its place in the list is
    // left open; skin must have none.
    EXPECT_GE(content.material("grass")->textureIndex, 0);
    EXPECT_EQ(content.material("skin")->textureIndex, -1);
}
