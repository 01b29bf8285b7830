/*
 * Exercises the XML file behind MapaMidi: which bytes carregar accepts and how it reads them, what
 * salvar writes, when a file first appears, and what happens to old content that cannot be read.
 * Tests put raw bytes on disk with escrever, or a whole map through salvar, and mostly compare the
 * outcome through descreverMapa, which flattens a map into one line of text. They share one path,
 * MapaMidi::arquivo(), which sits under the home folder of AmbienteTeste. In the tests about
 * unreadable content the order matters: carregar meets the bad content first, and the salvar that
 * follows must keep it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/CorvanaProcessor.h"
#include "engine/MapaMidi.h"
#include "support/AmbienteTeste.h"

namespace
{
    // Creates the folder first, because nothing else may have made it yet when a test plants its
    // own file. The ASSERT inside returns from this helper alone: a failed write is recorded, but
    // the calling test goes on.
    void escrever (const juce::File& arquivo, const std::string& bytes)
    {
        arquivo.getParentDirectory().createDirectory();
        ASSERT_TRUE (arquivo.replaceWithData (bytes.data(), bytes.size()));
    }

    // Returns the raw bytes with no text decoding, so that line endings and invalid UTF-8 take
    // part in the comparisons exactly as they are on disk.
    std::string ler (const juce::File& arquivo)
    {
        juce::MemoryBlock bloco;
        arquivo.loadFileAsData (bloco);
        return std::string (static_cast<const char*> (bloco.getData()), bloco.getSize());
    }

    // One string stands for the whole map, binding order included, so a single comparison covers
    // it and a failure prints both maps. With pcTrocaPreset true, canalPC 0 and tap on { 1, 2, 64
    // } with seguir true, it gives "pc=1 canal=0 | tap=1/2/64s"; a final t means seguir is false.
    juce::String descreverMapa (const MapaMidi& mapa)
    {
        juce::StringArray partes;
        partes.add (juce::String ("pc=") + (mapa.pcTrocaPreset ? "1" : "0") + " canal=" + juce::String (mapa.canalPC));

        for (auto& l : mapa.ligacoes)
            partes.add (l.acao + "=" + juce::String (l.gatilho.tipo) + "/" + juce::String (l.gatilho.canal) + "/"
                        + juce::String (l.gatilho.numero) + (l.seguir ? "s" : "t"));

        return partes.joinIntoString (" | ");
    }

    /** A map with the values a round trip could get wrong: every kind, the
        channel and number limits, both modes and an action key with characters
        XML must escape and non-ASCII text. */
    MapaMidi mapaVariado()
    {
        MapaMidi mapa;
        mapa.pcTrocaPreset = false;
        mapa.canalPC = 16;
        // The last binding has tipo 7, outside the 1 to 3 of the others, and must come back
        // unchanged: reading drops tipo 0 but keeps a kind it does not know.
        mapa.ligacoes = {
            { "pedal:com.corvana.fuzz", { 1, 1, 64 }, false },
            { "amp:0", { 2, 10, 0 }, true },
            { "tap", { 1, 16, 127 }, true },
            { juce::String::fromUTF8 ("preset:=Baixão \"solo\" & <grave> 'já'"), { 3, 1, 5 }, false },
            { "bypass", { 7, 3, 9 }, false },
        };
        return mapa;
    }

    juce::File pastaDados()
    {
        return juce::File (CORVANA_PASTA_DADOS_TESTES);
    }
}

//==============================================================================
TEST (MapaMidiArquivo, FicaNaPastaCorvanaDaMusica)
{
    EXPECT_EQ (MapaMidi::arquivo(), AmbienteTeste::casa().getChildFile ("Music/Corvana/midi.xml"));
}

// A table of file contents and the exact map each must give. Tag names match in any case while
// attribute names must match exactly, and only direct children of the root count, so the nested
// "dentro" binding is not read.
TEST (MapaMidiArquivo, RegrasDeLeituraLimitesEDescartes)
{
    // pcAntes and canalAntes are the options the map holds before loading. They tell a default
    // from a kept value: with a valid root, a missing pcTrocaPreset turns false into true, while
    // with a wrong root or broken XML the old options stay.
    struct Caso { const char* nome; const char* conteudo; bool pcAntes; int canalAntes; const char* esperado; };

    // Numbers are read as atoi does, then limited: canal to 1..16 and numero to 0..127. So canal 0
    // and numero -3 become 1 and 0, 99 and 300 become 16 and 127, and "12.9" stops at 12. Values
    // too large for an int must land on the nearer limit rather than wrap. canalPC is not cut to
    // 16: "  +20x" gives 20.
    const Caso casos[] = {
        { "raiz e filhos em outra caixa",
          "<midicorvana pcTrocaPreset=\"0\" canalPC=\"3\"><mapa acao=\"tap\" tipo=\"1\" canal=\"2\" numero=\"64\" seguir=\"1\"/>"
          "<MAPA acao=\"bypass\" tipo=\"2\" canal=\"1\" numero=\"60\"/></midicorvana>",
          true, 0, "pc=0 canal=3 | tap=1/2/64s | bypass=2/1/60t" },
        { "canal e numero limitados",
          "<MidiCorvana><Mapa acao=\"a\" tipo=\"1\" canal=\"0\" numero=\"-3\"/><Mapa acao=\"b\" tipo=\"1\" canal=\"99\" numero=\"300\"/>"
          "<Mapa acao=\"c\" tipo=\"1\"/><Mapa acao=\"d\" tipo=\"1\" canal=\"-99999999999999\" numero=\"99999999999999999999\"/></MidiCorvana>",
          true, 0, "pc=1 canal=0 | a=1/1/0t | b=1/16/127t | c=1/1/0t | d=1/1/127t" },
        { "sem acao, tipo 0 ou sem tipo saem; tipo 7 fica",
          "<MidiCorvana><Mapa tipo=\"1\"/><Mapa acao=\"\" tipo=\"1\"/><Mapa acao=\"x\" tipo=\"0\"/><Mapa acao=\"y\"/>"
          "<Mapa acao=\"z\" tipo=\"7\" canal=\"5\" numero=\"9\"/></MidiCorvana>",
          true, 0, "pc=1 canal=0 | z=7/5/9t" },
        { "sem pcTrocaPreset vale sim; canalPC abc vale 0",
          "<MidiCorvana canalPC=\"abc\"/>", false, 5, "pc=1 canal=0" },
        { "canalPC 20 fica 20; como atoi",
          "<MidiCorvana pcTrocaPreset=\" yes\" canalPC=\"  +20x\"/>", false, 0, "pc=1 canal=20" },
        { "canalPC ausente vale 0",
          "<MidiCorvana pcTrocaPreset=\"false\"/>", true, 7, "pc=0 canal=0" },
        { "atoi de tipo com espacos e sinal",
          "<MidiCorvana><Mapa acao=\"t\" tipo=\" 3abc\" canal=\"+4\" numero=\"12.9\" seguir=\"T\"/></MidiCorvana>",
          true, 0, "pc=1 canal=0 | t=3/4/12s" },
        { "nomes de atributo com caixa exata",
          "<MidiCorvana PcTrocaPreset=\"0\"><Mapa Acao=\"t\" tipo=\"1\"/><Mapa acao=\"u\" Tipo=\"1\"/>"
          "<Mapa acao=\"v\" tipo=\"1\" Canal=\"9\" NUMERO=\"9\"/></MidiCorvana>",
          true, 0, "pc=1 canal=0 | v=1/1/0t" },
        { "outros filhos pulados, texto e comentarios",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- x --><MidiCorvana>texto<Outro acao=\"o\" tipo=\"1\"/>"
          "<Mapa acao=\"ok\" tipo=\"1\"><Mapa acao=\"dentro\" tipo=\"1\"/></Mapa></MidiCorvana>",
          true, 0, "pc=1 canal=0 | ok=1/1/0t" },
        { "outra raiz: vazio, opcoes mantidas",
          "<Outra pcTrocaPreset=\"0\"><Mapa acao=\"t\" tipo=\"1\"/></Outra>", false, 9, "pc=0 canal=9" },
        { "nao e XML: vazio, opcoes mantidas",
          "isto nao e xml", false, 4, "pc=0 canal=4" },
        { "XML quebrado: vazio, opcoes mantidas",
          "<MidiCorvana pcTrocaPreset=\"0\"><Mapa acao=\"t\" tipo=\"1\"/>", true, 2, "pc=1 canal=2" },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        escrever (MapaMidi::arquivo(), caso.conteudo);

        MapaMidi mapa;
        // This stale binding appears in no expected string, so each case also proves that carregar
        // empties the list, even when the file is refused.
        mapa.ligacoes = { { "velha", { 1, 1, 1 }, false } };
        mapa.pcTrocaPreset = caso.pcAntes;
        mapa.canalPC = caso.canalAntes;
        mapa.carregar();

        EXPECT_EQ (descreverMapa (mapa), caso.esperado);
    }
}

// Two checks in one: the loaded map equals the saved one, and saving it again gives the same
// bytes. The second would catch a value that drifts a little on each round trip.
TEST (MapaMidiArquivo, SalvarECarregarEhPontoFixo)
{
    auto original = mapaVariado();
    original.salvar();
    const auto primeiro = ler (MapaMidi::arquivo());

    MapaMidi lido;
    lido.carregar();
    EXPECT_EQ (descreverMapa (lido), descreverMapa (original));
    EXPECT_EQ (lido.ligacoes[3].acao, original.ligacoes[3].acao);

    lido.salvar();
    EXPECT_EQ (ler (MapaMidi::arquivo()), primeiro);

    // Three hundred bindings, more than the audio side keeps: all of them stay.
    MapaMidi grande;
    // Each value stays inside the limits that reading applies, so nothing is altered by clamping.
    // For example i = 299 gives "pedal:p299" with { 3, 12, 43 } and seguir false.
    for (int i = 0; i < 300; ++i)
        grande.ligacoes.push_back ({ "pedal:p" + juce::String (i), { 1 + i % 3, 1 + i % 16, i % 128 }, i % 2 == 0 });

    grande.salvar();
    MapaMidi grandeLido;
    grandeLido.carregar();
    EXPECT_EQ (descreverMapa (grandeLido), descreverMapa (grande));
}

// Compares the written bytes with a stored file, so a change of attribute order, escaping or line
// ending shows up even when the map would still load.
TEST (MapaMidiArquivo, BytesIguaisAoArquivoDeReferencia)
{
    const auto referencia = pastaDados().getChildFile ("midi_referencia.xml");
    mapaVariado().salvar();
    const auto escrito = ler (MapaMidi::arquivo());

    // After a deliberate format change: CORVANA_REGRAVAR_REFERENCIAS=1 rewrites
    // the reference, which is then reviewed by eye and committed.
    if (juce::SystemStats::getEnvironmentVariable ("CORVANA_REGRAVAR_REFERENCIAS", {}) == "1")
        MapaMidi::arquivo().copyFileTo (referencia);

    // Comes after the optional copy, so a run that rewrites the references can also create one
    // that was missing. Without the file the test stops here and prints the path it looked for.
    ASSERT_TRUE (referencia.existsAsFile()) << referencia.getFullPathName();

    EXPECT_EQ (escrito, ler (referencia));
    // rfind with position 0 can match only at the very start, so this asks that the file begins
    // with the declaration and a CRLF line end.
    EXPECT_EQ (escrito.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    EXPECT_EQ (escrito.find ("\n\n"), std::string::npos);
}

// Creating a processor must leave the disk untouched; only an explicit salvar creates the file and
// its folder.
TEST (MapaMidiArquivo, NenhumArquivoAntesDaPrimeiraMudanca)
{
    const auto pastaCorvana = MapaMidi::arquivo().getParentDirectory();

    {
        // Lives only inside these braces, so it is gone before the second processor is built, and
        // the binding found there has to come from the file.
        CorvanaProcessor processador;
        EXPECT_TRUE (processador.mapaMidi.ligacoes.empty());
        EXPECT_TRUE (processador.mapaMidi.pcTrocaPreset);
        EXPECT_EQ (processador.mapaMidi.canalPC, 0);
        // Runs the message loop for a while, so that work the constructor might have posted gets
        // its chance to create the file before the checks.
        AmbienteTeste::bombearMensagens (50);
        EXPECT_FALSE (MapaMidi::arquivo().exists());
        EXPECT_FALSE (pastaCorvana.exists());

        processador.mapaMidi.atribuir ("tap", { 1, 1, 64 });
        processador.mapaMidi.salvar();
        EXPECT_TRUE (MapaMidi::arquivo().existsAsFile());
    }

    // A processor created afterwards reads it once, and its audio side sees it.
    CorvanaProcessor outro;
    ASSERT_EQ (outro.mapaMidi.ligacoes.size(), 1u);
    EXPECT_EQ (outro.mapaMidi.ligacoes[0].acao, "tap");
    EXPECT_EQ (outro.retratoMidi.contagem, 1);
    EXPECT_EQ (outro.retratoMidi.gatilhos[0], (GatilhoMidi { 1, 1, 64 }));
}

TEST (MapaMidiArquivo, ArquivoIlegivelGanhaCopiaAntesDeSerReescrito)
{
    std::string profundo;
    // Two hundred thousand open tags and no closing one: a parser that recurses once per level
    // could exhaust its stack here instead of returning an error.
    for (int i = 0; i < 200000; ++i) profundo += "<Mapa>";

    std::string grande = "<MidiCorvana>";
    // The padding alone fills the size limit and the two tags add 27 bytes. The XML is well
    // formed, so size is the only reason to refuse it.
    grande.append (MapaMidi::tamanhoMaximoArquivo, ' ');
    grande += "</MidiCorvana>";

    struct Caso { const char* nome; std::string conteudo; };
    // Some of these are well-formed XML and still count as unreadable, such as another root or a
    // processing instruction inside the root. In "entidades" the entity refers to itself twice, so
    // expanding it would never end.
    const Caso casos[] = {
        { "lixo", "\x01\x02 nada disto e XML" },
        { "quebrado", "<MidiCorvana><Mapa acao=\"tap\" tipo=\"1\"" },
        { "outra raiz", "<MapaNovo versao=\"2\"><Mapa acao=\"tap\" tipo=\"1\"/></MapaNovo>" },
        { "UTF-8 invalido", "<MidiCorvana><Mapa acao=\"\xff\xfe\" tipo=\"1\"/></MidiCorvana>" },
        { "aninhamento profundo", "<MidiCorvana>" + profundo },
        { "PI e texto dentro da raiz", "<MidiCorvana><?x?>texto<Mapa acao=\"tap\" tipo=\"1\"/></MidiCorvana>" },
        { "entidades", "<!DOCTYPE m [<!ENTITY a \"&a;&a;\">]><MidiCorvana><Mapa acao=\"&a;\" tipo=\"1\"/></MidiCorvana>" },
        { "grande demais", grande },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        const auto arquivo = MapaMidi::arquivo();
        const auto pasta = arquivo.getParentDirectory();
        // Clears the copy left by the previous case. With it still there, the new copy would get
        // another name and both the content check and the count of one would fail.
        pasta.deleteRecursively();
        escrever (arquivo, caso.conteudo);

        MapaMidi mapa;
        mapa.carregar();
        EXPECT_TRUE (mapa.ligacoes.empty());

        mapa.atribuir ("bypass", { 1, 1, 70 });
        mapa.salvar();

        // The copy must hold the old content byte for byte, including invalid UTF-8 and the
        // oversized file.
        EXPECT_EQ (ler (pasta.getChildFile ("midi.xml.bak")), caso.conteudo);

        MapaMidi relido;
        relido.carregar();
        ASSERT_EQ (relido.ligacoes.size(), 1u);
        EXPECT_EQ (relido.ligacoes[0].acao, "bypass");

        // Only the first rewrite keeps a copy; later ones just rewrite.
        relido.atribuir ("tap", { 1, 1, 71 });
        // Two different reasons not to copy again: relido loaded a good file, and mapa, which met
        // the bad one, has already made its copy on its first save.
        relido.salvar();
        mapa.salvar();
        EXPECT_EQ (pasta.findChildFiles (juce::File::findFiles, false, "*.bak").size(), 1);
    }
}

// When midi.xml.bak is taken, the next copy goes to midi.xml2.bak, so two breakages leave two
// files and the older one keeps its content.
TEST (MapaMidiArquivo, CopiaAntigaNaoEhSobrescrita)
{
    const auto arquivo = MapaMidi::arquivo();
    const auto pasta = arquivo.getParentDirectory();
    escrever (pasta.getChildFile ("midi.xml.bak"), "primeira copia");
    escrever (arquivo, "segunda quebra");

    MapaMidi mapa;
    mapa.carregar();
    mapa.atribuir ("tap", { 1, 1, 64 });
    mapa.salvar();

    EXPECT_EQ (ler (pasta.getChildFile ("midi.xml.bak")), "primeira copia");
    EXPECT_EQ (ler (pasta.getChildFile ("midi.xml2.bak")), "segunda quebra");
    MapaMidi relido;
    relido.carregar();
    EXPECT_EQ (relido.ligacoes.size(), 1u);
}

TEST (MapaMidiArquivo, CaminhoQueNaoEhArquivoComumNaoEhLidoNemPerdido)
{
    const auto arquivo = MapaMidi::arquivo();

    // A FIFO would block an ordinary read for ever; a folder is not a file.
    for (const bool fifo : { true, false })
    {
        SCOPED_TRACE (fifo ? "fifo" : "pasta");
        // Removes what the previous round left, including its .bak, so that the check at the end
        // of the loop sees only this round's copy.
        arquivo.getParentDirectory().deleteRecursively();
        arquivo.getParentDirectory().createDirectory();

        if (fifo)
        {
            ASSERT_EQ (mkfifo (arquivo.getFullPathName().toRawUTF8(), 0600), 0);
        }
        else
        {
            ASSERT_TRUE (arquivo.createDirectory());
        }

        MapaMidi mapa;
        const auto inicio = juce::Time::getMillisecondCounter();
        mapa.carregar();
        // The counter is an unsigned 32-bit value, so the subtraction stays right even if it wraps
        // between the two readings.
        EXPECT_LT (juce::Time::getMillisecondCounter() - inicio, 2000u);
        EXPECT_TRUE (mapa.ligacoes.empty());

        mapa.atribuir ("tap", { 1, 1, 64 });
        mapa.salvar();
        EXPECT_TRUE (arquivo.existsAsFile());
        // Uses exists() rather than existsAsFile(), because what was moved aside is a FIFO or a
        // folder and not an ordinary file.
        EXPECT_TRUE (arquivo.getSiblingFile ("midi.xml.bak").exists());
    }
}

TEST (MapaMidiArquivo, PastaMusicaDesconhecidaNaoGravaNaRaiz)
{
    // JUCE takes the Music folder from the XDG user-dirs file; naming the root
    // of the disk there makes the folder unknown to the platform layer.
    const auto config = AmbienteTeste::casa().getChildFile (".config/user-dirs.dirs");
    config.getParentDirectory().createDirectory();
    ASSERT_TRUE (config.replaceWithText ("XDG_MUSIC_DIR=\"/\"\n"));

    const juce::File raizCorvana ("/Corvana");
    // A machine may already have a folder of that name at the root. The final check then proves
    // nothing, so it runs only when the folder was absent before.
    const bool existiaAntes = raizCorvana.exists();

    // An unknown Music folder gives an empty File. The calls below must cope with that path:
    // loading leaves the map empty and saving creates nothing under the root.
    EXPECT_EQ (MapaMidi::arquivo(), juce::File());

    MapaMidi mapa;
    mapa.carregar();
    EXPECT_TRUE (mapa.ligacoes.empty());
    mapa.atribuir ("tap", { 1, 1, 64 });
    mapa.salvar();

    if (! existiaAntes)
    {
        EXPECT_FALSE (raizCorvana.exists());
    }
}
