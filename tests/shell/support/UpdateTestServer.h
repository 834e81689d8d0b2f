#pragma once

#include "shell/update/UpdateTrust.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace kx::test
{
/** Runs a program from its argument vector (no shell) and waits for it; true when it ended
    with exit code 0. */
inline bool runProgram (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    return process.start (arguments, 0) && process.waitForProcessToFinish (30000) && process.getExitCode() == 0;
}

/** An Ed25519 key pair made by the openssl tool for one test, and signatures made with it. */
class TestSigningKey
{
public:
    TestSigningKey()
    {
        folder.createDirectory();
        const auto publicDer = folder.getChildFile ("public.der");
        juce::MemoryBlock der;
        if (! runProgram ({ "openssl", "genpkey", "-algorithm", "ed25519", "-out", privateKey().getFullPathName() })
            || ! runProgram ({ "openssl", "pkey", "-in", privateKey().getFullPathName(), "-pubout", "-outform", "DER",
                               "-out", publicDer.getFullPathName() })
            || ! publicDer.loadFileAsData (der) || der.getSize() < 32)
        {
            ADD_FAILURE() << "openssl could not make a signing key";
            return;
        }
        // The raw key is the last 32 bytes of the DER public key.
        publicKeyHex = juce::String::toHexString (static_cast<const char*> (der.getData()) + der.getSize() - 32, 32, 0);
    }

    ~TestSigningKey() { folder.deleteRecursively(); }

    /** The Base64 signature of the bytes. */
    juce::String sign (const juce::MemoryBlock& bytes) const
    {
        const auto data = folder.getChildFile ("to-sign.bin");
        const auto signature = folder.getChildFile ("signature.bin");
        data.replaceWithData (bytes.getData(), bytes.getSize());
        signature.deleteFile();
        EXPECT_TRUE (runProgram ({ "openssl", "pkeyutl", "-sign", "-rawin", "-inkey", privateKey().getFullPathName(),
                                   "-in", data.getFullPathName(), "-out", signature.getFullPathName() }));
        juce::MemoryBlock raw;
        signature.loadFileAsData (raw);
        EXPECT_EQ (raw.getSize(), 64u);
        return juce::Base64::toBase64 (raw.getData(), raw.getSize());
    }

    juce::String publicKeyHex;

private:
    juce::File privateKey() const { return folder.getChildFile ("private.pem"); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kx-signing-" + juce::Uuid().toString(), "", false);
};

/** The local HTTPS server of tests/shell/https_test_server.py, with a certificate for
    127.0.0.1 and an Ed25519 signing key, both made for this server only. Serves the files
    under root(); see the script for the modes. Stops the server when it goes. */
class UpdateTestServer
{
public:
    explicit UpdateTestServer (int slowMs = 150)
    {
        folder.createDirectory();
        root().createDirectory();
        const auto cert = folder.getChildFile ("cert.pem").getFullPathName();
        const auto serverKey = folder.getChildFile ("key.pem").getFullPathName();
        if (! runProgram ({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-keyout", serverKey, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1" }))
        {
            ADD_FAILURE() << "openssl could not make the test keys";
            return;
        }

        const juce::File script (juce::String (KX_SOURCE_DIR) + "/tests/shell/https_test_server.py");
        if (! server.start ({ "/usr/bin/python3", script.getFullPathName(), "--cert", cert, "--key", serverKey, "--root",
                              root().getFullPathName(), "--slow-ms", juce::String (slowMs) },
                            juce::ChildProcess::wantStdOut))
        {
            ADD_FAILURE() << "the test server did not start";
            return;
        }
        port = server.readAllProcessOutput().trim().getIntValue();
        EXPECT_GT (port, 0) << "the test server printed no port";
    }

    ~UpdateTestServer()
    {
        if (server.isRunning())
            server.kill();
        folder.deleteRecursively();
    }

    juce::File root() const { return folder.getChildFile ("root"); }

    /** https://127.0.0.1:<port>/<mode>/<path> */
    juce::String url (const juce::String& mode, const juce::String& path) const
    {
        return "https://127.0.0.1:" + juce::String (port) + "/" + mode + "/" + path;
    }

    /** Puts a file under the root and returns its bytes. */
    juce::MemoryBlock serve (const juce::String& path, const juce::MemoryBlock& bytes) const
    {
        const auto file = root().getChildFile (path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return bytes;
    }

    void serveText (const juce::String& path, const juce::String& text) const
    {
        serve (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    juce::String sign (const juce::MemoryBlock& bytes) const { return key.sign (bytes); }

    /** Whom the updater should believe: this server's certificate and signing key. */
    UpdateTrust trust() const { return { folder.getChildFile ("cert.pem").getFullPathName(), key.publicKeyHex }; }

    int port = 0;
    TestSigningKey key;

private:
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kx-update-server-" + juce::Uuid().toString(), "", false);
    juce::ChildProcess server;
};
} // namespace kx::test
