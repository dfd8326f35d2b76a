#pragma once
// Korean particles that depend on the word before them: 을/를, 이/가, 은/는,
// 과/와 and (으)로. Phrase tables write both forms after a placeholder, as
// "{0}을(를)"; once the placeholder's text is known the formatter keeps the
// one form that the text's last syllable takes. A word whose sound cannot be
// read from its letters (Latin, kana, symbols) keeps the written pair.

#include <cstddef>
#include <string_view>

namespace tk {

struct ParticleChoice {
    size_t length = 0;        // bytes of `rest` the pair takes; 0: no pair there
    std::string_view chosen;  // the form to write in its place
};

// The particle pair at the start of `rest`, chosen for the word `before`.
ParticleChoice ChooseParticle(std::string_view before, std::string_view rest);

} // namespace tk
