// Reads and writes table assets (a List`1 of one row class each) with the runtime's
// BinaryFormatter, as the original client does. Compiled with Rows.cs into Assembly-CSharp.exe.
//
//   mono Assembly-CSharp.exe serve DIR        loads DIR/*.bytes into memory, then for each line
//                                             "pass" on stdin deserialises every asset once and
//                                             answers "<milliseconds> <rows>"; "quit" ends
//   mono Assembly-CSharp.exe roundtrip IN OUT deserialises IN/*.bytes and writes each list back
//                                             to OUT under the same name; prints the row count
using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

namespace Bellmeadow.Config {

// Maps the stream's type names onto this assembly's row classes, whatever assembly version the
// writer named.
sealed class RowBinder : SerializationBinder {
  readonly Dictionary<string, Type> cache = new Dictionary<string, Type>();
  readonly string self = typeof(RowBinder).Assembly.FullName;

  public override Type BindToType(string assemblyName, string typeName) {
    string key = assemblyName + "|" + typeName;
    Type type;
    if (cache.TryGetValue(key, out type)) return type;
    string local = Rename(typeName);
    if (assemblyName.StartsWith("Assembly-CSharp,")) type = typeof(RowBinder).Assembly.GetType(local, true);
    else type = Type.GetType(local + ", " + assemblyName, true);
    cache[key] = type;
    return type;
  }

  // Generic arguments name their assembly in the type name: point them at this one.
  string Rename(string typeName) {
    const string marker = "Assembly-CSharp, ";
    int at = typeName.IndexOf(marker, StringComparison.Ordinal);
    while (at >= 0) {
      int end = typeName.IndexOf(']', at);
      typeName = typeName.Substring(0, at) + self + typeName.Substring(end);
      at = typeName.IndexOf(marker, at + self.Length, StringComparison.Ordinal);
    }
    return typeName;
  }
}

static class TableLoader {
  static BinaryFormatter Formatter() {
    var f = new BinaryFormatter();
    f.Binder = new RowBinder();
    return f;
  }

  static int Serve(string dir) {
    var assets = new List<byte[]>();
    foreach (string path in Directory.GetFiles(dir, "*.bytes")) assets.Add(File.ReadAllBytes(path));
    Console.Out.WriteLine("ready " + assets.Count);
    Console.Out.Flush();
    string line;
    while ((line = Console.In.ReadLine()) != null && line != "quit") {
      var clock = Stopwatch.StartNew();
      long rows = 0;
      foreach (byte[] bytes in assets) {
        object list = Formatter().Deserialize(new MemoryStream(bytes, false));
        rows += ((ICollection)list).Count;
      }
      clock.Stop();
      Console.Out.WriteLine(clock.Elapsed.TotalMilliseconds.ToString("R") + " " + rows);
      Console.Out.Flush();
    }
    return 0;
  }

  static int RoundTrip(string input, string output) {
    long rows = 0;
    foreach (string path in Directory.GetFiles(input, "*.bytes")) {
      object list;
      using (var from = File.OpenRead(path)) list = Formatter().Deserialize(from);
      rows += ((ICollection)list).Count;
      using (var to = File.Create(Path.Combine(output, Path.GetFileName(path)))) new BinaryFormatter().Serialize(to, list);
    }
    Console.Out.WriteLine(rows);
    return 0;
  }

  static int Main(string[] args) {
    try {
      if (args.Length == 2 && args[0] == "serve") return Serve(args[1]);
      if (args.Length == 3 && args[0] == "roundtrip") return RoundTrip(args[1], args[2]);
      Console.Error.WriteLine("usage: serve DIR | roundtrip IN OUT");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e);
      return 1;
    }
  }
}

}  // namespace Bellmeadow.Config
