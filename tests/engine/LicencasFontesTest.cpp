#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The typefaces built into both deliverables come with their licences: the
// Bitstream Vera licence asks for its notices in every copy, and Open Sans is
// under the Apache License 2.0.
TEST (LicencasFontes, CadaEntregavelLevaOsTextosDasLicencas)
{
    const juce::File so (CORVANA_VST3_CONSTRUIDO);
    const auto bundle = so.getParentDirectory().getParentDirectory().getParentDirectory();
    ASSERT_TRUE (bundle.getFileName().endsWith (".vst3")) << bundle.getFullPathName();

    struct Pasta { const char* nome; juce::File pasta; };
    const Pasta pastas[] = {
        { "recursos do VST3", bundle.getChildFile ("Contents").getChildFile ("Resources") },
        { "pasta do programa", juce::File (CORVANA_STANDALONE_CONSTRUIDO).getParentDirectory() },
    };

    // Each file and what it must say: the notices themselves, not a pointer to them.
    struct Texto { const char* arquivo; std::vector<const char*> trechos; };
    const Texto textos[] = {
        { "LICENCA-FONTE-DejaVu.txt",
          { "Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.",
            "Bitstream Vera is a trademark of Bitstream, Inc.",
            "The above copyright and trademark notices and this permission notice shall",
            "Copyright (c) 2006 by Tavmjong Bah. All Rights Reserved.",
            "DejaVu changes are in public domain" } },
        { "LICENCA-FONTE-OpenSans.txt",
          { "Digitized data copyright (c) 2010-2011, Google Corporation.", "License: Apache-2.0" } },
        { "LICENCA-Apache-2.0.txt",
          { "Apache License", "Version 2.0, January 2004", "TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION",
            "END OF TERMS AND CONDITIONS" } },
    };

    for (const auto& p : pastas)
    {
        SCOPED_TRACE (p.nome);

        for (const auto& t : textos)
        {
            SCOPED_TRACE (t.arquivo);
            const auto arquivo = p.pasta.getChildFile (t.arquivo);
            ASSERT_TRUE (arquivo.existsAsFile()) << arquivo.getFullPathName();

            const auto conteudo = arquivo.loadFileAsString();
            for (const auto* trecho : t.trechos)
                EXPECT_TRUE (conteudo.contains (trecho)) << trecho;
        }
    }
}
