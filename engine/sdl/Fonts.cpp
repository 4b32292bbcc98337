#include "engine/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Error.h"

namespace engine::sdl {

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

FontChoice Given(const std::string& file, const char* source) {
    if (!IsFile(file)) throw EngineError(std::string("font '") + file + "' (from " + source + "): no such file");
    // A chosen font is taken as it is; whether it covers Chinese is the chooser's business.
    return {file, 0, source, true};
}

// Asks fontconfig for fonts sorted by how well they match Simplified Chinese; with
// needChinese the first that really covers it, else the first of all.
FontChoice AskFontconfig(bool needChinese) {
    FontChoice found;
    if (!FcInit()) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !IsFile(reinterpret_cast<char*>(file)))
            continue;
        FcLangSet* langs = nullptr;
        const bool chinese = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
                             FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
        if (needChinese && !chinese) continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        found = {reinterpret_cast<char*>(file), index, "fontconfig", chinese};
        break;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    FcFini();
    return found;
}

}  // namespace

FontChoice FindFont(const std::string& commandLineFont) {
    if (!commandLineFont.empty()) return Given(commandLineFont, "--font");
    if (const char* env = std::getenv("LANEBATTLE_FONT"); env && *env) return Given(env, "LANEBATTLE_FONT");
    if (FontChoice f = AskFontconfig(true); !f.file.empty()) return f;
    // Noto's collection holds Japanese first; face 2 is Simplified Chinese.
    const struct {
        const char* file;
        int index;
    } known[] = {
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
        {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0},
    };
    for (const auto& k : known)
        if (IsFile(k.file)) return {k.file, k.index, "known path", true};
    return AskFontconfig(false);
}

}  // namespace engine::sdl
