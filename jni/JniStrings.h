#pragma once
// Text between Java strings (UTF-16) and the game's UTF-8, converted by hand
// so that any text survives: JNI's own "UTF" calls use a modified encoding
// that differs for NUL and characters outside the basic plane.

#include <jni.h>

#include <string>

/// The string's text as UTF-8; "" for null. Unpaired surrogates become
/// U+FFFD.
std::string utf8FromJava(JNIEnv* env, jstring text);
/// A new local reference to a Java string holding the text; malformed
/// UTF-8 becomes U+FFFD. Null only when the JVM is out of memory (an
/// exception is then pending).
jstring javaFromUtf8(JNIEnv* env, const std::string& text);
